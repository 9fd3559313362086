#pragma once
// Mixing of the playing sounds for the audio device. The engine keeps what plays and how far
// along it is; once a frame the player turns that into a list of voices, and the device's
// thread mixes the voices, keeping its own read positions in step with the engine's.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace busbot {

// A decoded sound: interleaved float samples at the mixer's rate and channel count.
struct PcmClip {
    std::vector<float> samples;
    int channels = 2;
    int rate = 48000;
    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0.0; }
};

struct Voice {
    std::uint64_t id = 0;  // the same sound from frame to frame has the same id
    std::shared_ptr<const PcmClip> clip;
    double position = 0.0;  // seconds into the clip, as the engine has it
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    int priority = 128;
};

// Finds the decoded clip for a sound name; null when there is none (that sound is silent).
using ClipLookup = std::function<std::shared_ptr<const PcmClip>(const std::string& name)>;

// The voices of every playing source and one-shot of the running scene, at the listener
// volume; none while the engine's audio pause is on. At most `maxVoices`, the most important
// priority first.
std::vector<Voice> collectVoices(const engine::Engine& engine, const ClipLookup& clips, std::size_t maxVoices = 32);

class SoundMixer {
public:
    // A voice whose position the engine moved more than this (a restart, a long frame) jumps
    // to the engine's position; smaller differences are the normal gap between frame and
    // device time and are left alone.
    static constexpr double kResyncSeconds = 0.1;

    SoundMixer(int rate, int channels) : rate_(rate), channels_(channels) {}

    // From the game's thread, once a frame: the voices that should sound now.
    void setVoices(const std::vector<Voice>& voices);
    // From the device's thread: fills `frames` interleaved frames.
    void mix(float* out, std::size_t frames);

    int rate() const { return rate_; }
    int channels() const { return channels_; }
    std::size_t voiceCount() const;

private:
    struct Playing {
        Voice voice;
        double cursor = 0.0;     // read position in frames of the clip
        double lastEngine = 0.0; // the engine's position at the last setVoices
        bool finished = false;
    };
    void mixOne(Playing& p, float* out, std::size_t frames) const;

    int rate_;
    int channels_;
    mutable std::mutex mutex_;
    std::vector<Playing> playing_;
};

}  // namespace busbot

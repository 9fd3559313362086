#pragma once
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"

namespace engine {

// A sound player on a scene object. The engine keeps its state (what plays, how far along);
// the windowed player mixes the playing sources into the audio device at the listener volume,
// and nothing plays while the engine's audio pause is on.
class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource)
public:
    struct OneShot {
        SoundClip clip;
        float volumeScale = 1.0f;
        double startedAt = 0.0;  // unscaled engine time
    };

    SoundClip clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    // 0 is the most important, 256 the least; the mixer drops the least important first.
    int priority = 128;

    void describe(FieldVisitor& v) override;
    void awake() override;
    void update() override;
    void onDisable() override;

    void play();
    void playOneShot(const SoundClip& clip, float volumeScale = 1.0f);
    void stop();
    void pause();
    void unPause();
    bool isPlaying() const { return playing_; }
    // Held by pause(): still playing, but not moving on until unPause().
    bool isPaused() const { return playing_ && paused_; }
    // Seconds into the current clip.
    float time() const { return static_cast<float>(position_); }
    // One-shot sounds still sounding; the oldest first.
    const std::vector<OneShot>& oneShots() const { return oneShots_; }
    // Every clip this source has started (play and one-shot), for tests and traces.
    const std::vector<std::string>& history() const { return history_; }

private:
    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0.0;
    std::vector<OneShot> oneShots_;
    std::vector<std::string> history_;
};

// The file of a named sound: <assets>/sounds/<name>.wav. Empty for a name that could reach
// outside that folder (a path separator or "..") or is empty.
std::string soundFilePath(const std::string& assetsRoot, const std::string& name);
// Length in seconds of a sound clip, read from assets/sounds/<name>.wav; 1 second when the
// file is missing or unreadable, so a missing sound still ends.
float soundClipLength(const SoundClip& clip);
// Where assets are found (assets/ of the source tree by default).
void setAssetsRoot(const std::string& root);
const std::string& assetsRoot();

}  // namespace engine

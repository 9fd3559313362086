/*
 * Advances sound sources on the engine's unscaled clock and works out when their clips end,
 * without touching an audio device. Starting a sound only records state; update() then moves the
 * position and uses soundClipLength() to loop, stop or drop what has run out. Lengths come from
 * WAV headers under the assets root and stay cached by clip name until the root changes.
 */
#include "platform/Audio.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>

#include "platform/Engine.h"

namespace engine {

namespace {
std::string& rootStorage() {
    static std::string root = std::string(BUSBOT_SOURCE_DIR) + "/assets";
    return root;
}
std::map<std::string, float>& lengthCache() {
    static std::map<std::string, float> cache;
    return cache;
}

// Reads the length of a PCM WAV file from its header; negative when it is not one.
float wavLength(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return -1.0f;
    char riff[12];
    if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return -1.0f;
    std::uint32_t byteRate = 0;
    while (in) {
        char id[4];
        std::uint32_t size = 0;
        if (!in.read(id, 4) || !in.read(reinterpret_cast<char*>(&size), 4)) break;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            char fmt[16];
            if (size < 16 || !in.read(fmt, 16)) return -1.0f;
            std::memcpy(&byteRate, fmt + 8, 4);
            // The chunk size includes the 16 bytes already read, and RIFF chunks are padded to an
            // even length: size 18 skips 2 more bytes, and size 17 skips 1 plus 1 of padding.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(id, "data", 4) == 0) {
            // The rate comes from the fmt chunk, so a data chunk met before it gives no length.
            if (byteRate == 0) return -1.0f;
            // Bytes over bytes per second: 88200 bytes at a rate of 44100 last 2 seconds.
            return static_cast<float>(size) / static_cast<float>(byteRate);
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return -1.0f;
}
}  // namespace

std::string soundFilePath(const std::string& assetsRoot, const std::string& name) {
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos ||
        name.find('\0') != std::string::npos)
        return {};
    return assetsRoot + "/sounds/" + name + ".wav";
}

void setAssetsRoot(const std::string& root) {
    rootStorage() = root;
    // The cache is keyed by name alone, so its lengths would describe files under the old root.
    lengthCache().clear();
}
const std::string& assetsRoot() { return rootStorage(); }

float soundClipLength(const SoundClip& clip) {
    if (!clip.valid()) return 0.0f;
    auto& cache = lengthCache();
    auto it = cache.find(clip.name);
    if (it != cache.end()) return it->second;
    const std::string path = soundFilePath(assetsRoot(), clip.name);
    float len = path.empty() ? -1.0f : wavLength(path);
    if (len <= 0.0f) len = 1.0f;
    // The 1 second fallback is cached too, so a missing file is not looked for again each frame.
    cache[clip.name] = len;
    return len;
}

void AudioSource::describe(FieldVisitor& v) {
    FIELD(v, clip);
    FIELD(v, volume);
    FIELD(v, pitch);
    FIELD(v, loop);
    FIELD(v, playOnAwake);
    FIELD(v, mute);
    FIELD(v, priority);
}

void AudioSource::awake() {
    if (playOnAwake && clip.valid()) play();
}

void AudioSource::play() {
    playing_ = clip.valid();
    paused_ = false;
    position_ = 0.0;
    if (clip.valid()) history_.push_back(clip.name);
}

void AudioSource::playOneShot(const SoundClip& c, float volumeScale) {
    if (!c.valid()) return;
    oneShots_.push_back({c, volumeScale, sceneObject().engine().unscaledTime()});
    history_.push_back(c.name);
}

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0.0;
}

void AudioSource::pause() {
    if (playing_) paused_ = true;
}

void AudioSource::unPause() { paused_ = false; }

void AudioSource::onDisable() { stop(); }

void AudioSource::update() {
    Engine& eng = sceneObject().engine();
    if (eng.audioPaused()) return;
    // Pitch scales the speed: pitch 2 over a 0.5 second frame moves on 1 second. Zero or a
    // negative pitch counts as 1.
    const double dt = eng.unscaledDeltaTime() * (pitch > 0.0f ? pitch : 1.0f);
    if (playing_ && !paused_) {
        position_ += dt;
        const float len = soundClipLength(clip);
        // A loop keeps the overshoot: position 2.3 in a 2 second clip becomes 0.3, so repeats do
        // not drift.
        if (position_ >= len) {
            if (loop && len > 0.0f)
                position_ = std::fmod(position_, static_cast<double>(len));
            else
                stop();
        }
    }
    const double now = eng.unscaledTime();
    // One-shots are timed from their start, so pitch, pause() and stop() have no effect on when
    // they end.
    std::erase_if(oneShots_, [&](const OneShot& s) { return now - s.startedAt >= soundClipLength(s.clip); });
}

ENGINE_REGISTER_COMPONENT(AudioSource)

}  // namespace engine

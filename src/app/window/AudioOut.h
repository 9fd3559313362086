#pragma once
// The sound device: opens SDL's default output, decodes the game's WAV files on first use and
// hands the engine's playing sounds to the mixer once a frame.
#include <map>
#include <memory>
#include <string>

#include <SDL.h>

#include "app/player/SoundMixer.h"
#include "platform/Engine.h"

namespace busbot {

class AudioOut {
public:
    AudioOut() = default;
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // Needs SDL's audio part started. Without a device the game runs silent (logged once).
    bool open();
    void update(const engine::Engine& engine);

private:
    static void fill(void* self, Uint8* stream, int length);
    std::shared_ptr<const PcmClip> clip(const std::string& name);

    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<SoundMixer> mixer_;
    std::map<std::string, std::shared_ptr<const PcmClip>> clips_;  // null: no such sound
};

}  // namespace busbot

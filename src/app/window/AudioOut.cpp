/*
 * Ties two threads to one mixer: SDL's audio thread pulls samples through fill, while update
 * passes in the current voices from the game's side. Decoded clips are cached by name and reached
 * only through update, so the map needs no lock of its own. Without a device there is no mixer,
 * and update does nothing.
 */
#include "app/window/AudioOut.h"

#include "platform/Audio.h"
#include "platform/Log.h"

namespace busbot {

// Closing the device ends the callbacks before the members, including the mixer they use, are
// destroyed.
AudioOut::~AudioOut() {
    if (device_) SDL_CloseAudioDevice(device_);
}

bool AudioOut::open() {
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioOut::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Any rate the device likes; the clips are converted to it.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) {
        engine::Log::warning(std::string("Audio: no sound device (") + SDL_GetError() + "); the game runs silent");
        return false;
    }
    // Built from what the device really gave, and before the unpause: SDL opens devices paused,
    // and fill uses the mixer without a null check.
    mixer_ = std::make_unique<SoundMixer>(have.freq, have.channels);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOut::fill(void* self, Uint8* stream, int length) {
    auto* out = static_cast<AudioOut*>(self);
    // SDL counts in bytes: 8192 bytes of stereo floats are 1024 frames.
    const std::size_t frames = static_cast<std::size_t>(length) / (sizeof(float) * static_cast<std::size_t>(out->mixer_->channels()));
    out->mixer_->mix(reinterpret_cast<float*>(stream), frames);
}

void AudioOut::update(const engine::Engine& engine) {
    if (!mixer_) return;
    mixer_->setVoices(collectVoices(engine, [this](const std::string& name) { return clip(name); }));
}

std::shared_ptr<const PcmClip> AudioOut::clip(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    // Inserts null first, so each failure below leaves a cached null: the file is not tried again
    // and the warning is not repeated.
    std::shared_ptr<const PcmClip>& slot = clips_[name];
    const std::string path = engine::soundFilePath(engine::assetsRoot(), name);
    if (path.empty()) {
        engine::Log::warning("Audio: sound \"" + name + "\" is not a plain sound name; it stays silent");
        return slot;
    }
    SDL_AudioSpec wav{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &data, &bytes)) {
        engine::Log::warning("Audio: sound \"" + name + "\" has no readable file " + path + "; it stays silent");
        return slot;
    }
    // Convert to the mixer's float samples, channel count and rate.
    SDL_AudioStream* stream = SDL_NewAudioStream(wav.format, wav.channels, wav.freq, AUDIO_F32SYS,
                                                 static_cast<Uint8>(mixer_->channels()), mixer_->rate());
    auto pcm = std::make_shared<PcmClip>();
    pcm->channels = mixer_->channels();
    pcm->rate = mixer_->rate();
    // The flush hands over the samples the converter still holds back; without it the end of the
    // sound could be missing.
    bool ok = stream && SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) == 0 && SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        const int available = SDL_AudioStreamAvailable(stream);
        pcm->samples.resize(static_cast<std::size_t>(available) / sizeof(float));
        ok = SDL_AudioStreamGet(stream, pcm->samples.data(), available) == available;
    }
    if (stream) SDL_FreeAudioStream(stream);
    SDL_FreeWAV(data);
    if (!ok) {
        engine::Log::warning("Audio: sound \"" + name + "\" could not be converted (" + SDL_GetError() + "); it stays silent");
        return slot;
    }
    slot = std::move(pcm);
    return slot;
}

}  // namespace busbot

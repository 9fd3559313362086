/*
 * Carries sounds from the engine's state to device samples in two steps. collectVoices takes a
 * snapshot of what plays, as voices with repeatable ids. setVoices matches those ids against the
 * list being mixed, so a continuing sound keeps its read position and one missing from the
 * snapshot stops. mix reads the same list from the device's thread, which is why playing_ is used
 * only under the mutex.
 */
#include "app/player/SoundMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Audio.h"

namespace busbot {

namespace {

std::uint64_t mixId(std::uint64_t h, std::uint64_t v) {
    // A 64-bit hash combine (the constant is the golden ratio's fraction).
    return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

std::uint64_t textId(const std::string& s) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace

std::vector<Voice> collectVoices(const engine::Engine& eng, const ClipLookup& clips, std::size_t maxVoices) {
    std::vector<Voice> voices;
    if (eng.audioPaused()) return voices;
    const float listener = eng.listenerVolume();
    const double now = eng.unscaledTime();
    for (engine::AudioSource* s : eng.findObjectsOfType<engine::AudioSource>()) {
        if (!s->isActiveAndEnabled() || s->mute) continue;
        // Zero and negative pitch count as 1, as they do in mixOne, so sounds only run forward.
        const float pitch = s->pitch > 0.0f ? s->pitch : 1.0f;
        // The address identifies the source for as long as it lives. Mixing in 0 for its main clip
        // and 1 for its one-shots keeps the two kinds apart.
        const auto sourceId = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(s));
        if (s->isPlaying() && !s->isPaused()) {
            if (auto clip = clips(s->clip.name)) {
                Voice v;
                v.id = mixId(sourceId, 0);
                v.clip = std::move(clip);
                v.position = s->time();
                v.gain = s->volume * listener;
                v.pitch = pitch;
                v.loop = s->loop;
                v.priority = s->priority;
                voices.push_back(std::move(v));
            }
        }
        const auto& shots = s->oneShots();
        // Outside the check above on purpose: one-shots are collected even when the source's main
        // clip is stopped or paused.
        for (std::size_t i = 0; i < shots.size(); ++i) {
            const auto& shot = shots[i];
            auto clip = clips(shot.clip.name);
            if (!clip) continue;
            // Two one-shots of one clip started in the same frame are told apart by their order.
            std::uint64_t twin = 0;
            // Three equal shots from one frame get 0, 1 and 2, and so three different ids.
            for (std::size_t k = 0; k < i; ++k)
                if (shots[k].startedAt == shot.startedAt && shots[k].clip == shot.clip) ++twin;
            std::uint64_t started = 0;
            std::memcpy(&started, &shot.startedAt, sizeof started);
            Voice v;
            v.id = mixId(mixId(mixId(mixId(sourceId, 1), started), textId(shot.clip.name)), twin);
            v.clip = std::move(clip);
            // Derived from the start time: a shot started 0.5 s ago at pitch 1.2 is 0.6 s into its
            // clip.
            v.position = std::max(0.0, now - shot.startedAt) * pitch;
            v.gain = s->volume * shot.volumeScale * listener;
            v.pitch = pitch;
            v.priority = s->priority;
            voices.push_back(std::move(v));
        }
    }
    // Lower numbers come first. Equal ones keep the order they were collected in, so the cut below
    // does not shuffle them.
    std::stable_sort(voices.begin(), voices.end(), [](const Voice& a, const Voice& b) { return a.priority < b.priority; });
    if (voices.size() > maxVoices) voices.resize(maxVoices);
    return voices;
}

void SoundMixer::setVoices(const std::vector<Voice>& voices) {
    std::lock_guard lock(mutex_);
    std::vector<Playing> next;
    next.reserve(voices.size());
    // Marks entries already matched. They have been moved from, and two voices must not continue
    // the same one.
    std::vector<bool> taken(playing_.size(), false);
    for (const Voice& v : voices) {
        if (!v.clip) continue;
        std::size_t found = playing_.size();
        // The clip is compared too, because a source that switches to another clip keeps its id
        // but has to start afresh.
        for (std::size_t i = 0; i < playing_.size(); ++i)
            if (!taken[i] && playing_[i].voice.id == v.id && playing_[i].voice.clip == v.clip) {
                found = i;
                break;
            }
        const double clipRate = v.clip->rate > 0 ? v.clip->rate : rate_;
        if (found == playing_.size()) {
            Playing p;
            p.voice = v;
            // Positions are in seconds, cursors in clip frames. A voice that first appears midway
            // starts midway.
            p.cursor = v.position * clipRate;
            p.lastEngine = v.position;
            next.push_back(std::move(p));
            continue;
        }
        taken[found] = true;
        Playing p = std::move(playing_[found]);
        const double length = v.clip->seconds();
        double drift = v.position - p.cursor / clipRate;
        // Takes the short way round the loop: in a 4 s loop with the engine at 0.05 and the mixer
        // at 3.98, the difference of -3.93 becomes 0.07, and no jump follows.
        if (v.loop && length > 0.0) drift = std::remainder(drift, length);
        // Going backwards means a new start for a sound that does not loop, even within the resync
        // limit. The millisecond absorbs rounding.
        const bool restarted = !v.loop && v.position + 1e-3 < p.lastEngine;
        if (restarted || std::abs(drift) > kResyncSeconds) {
            p.cursor = v.position * clipRate;
            p.finished = false;
        }
        p.lastEngine = v.position;
        p.voice = v;
        next.push_back(std::move(p));
    }
    playing_ = std::move(next);
}

std::size_t SoundMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return playing_.size();
}

// Adds one voice onto what is already in `out`; mix calls it with the lock held.
void SoundMixer::mixOne(Playing& p, float* out, std::size_t frames) const {
    const PcmClip& clip = *p.voice.clip;
    const std::size_t n = clip.frames();
    const int cc = clip.channels;
    if (n == 0 || cc <= 0) {
        p.finished = true;
        return;
    }
    // Clip frames per output frame: a 24000 Hz clip at pitch 2 on a 48000 Hz device advances by 1.
    const double step = static_cast<double>(p.voice.pitch > 0.0f ? p.voice.pitch : 1.0f) *
                        (clip.rate > 0 ? clip.rate : rate_) / rate_;
    const float gain = p.voice.gain;
    const auto len = static_cast<double>(n);
    for (std::size_t i = 0; i < frames; ++i) {
        if (p.cursor >= len) {
            if (!p.voice.loop) {
                p.finished = true;
                return;
            }
            // Keeps the overshoot, so the loop has no timing slip: 1000.5 in a clip of 1000 frames
            // continues at 0.5.
            p.cursor = std::fmod(p.cursor, len);
        }
        const auto i0 = static_cast<std::size_t>(p.cursor);
        const float frac = static_cast<float>(p.cursor - static_cast<double>(i0));
        std::size_t i1 = i0 + 1;
        // The last frame blends into the first when looping and into itself otherwise, which keeps
        // the read inside the clip.
        if (i1 >= n) i1 = p.voice.loop ? 0 : i0;
        for (int ch = 0; ch < channels_; ++ch) {
            // A mono clip feeds each output channel; extra output channels repeat the clip's last
            // one.
            const int src = std::min(ch, cc - 1);
            const float a = clip.samples[i0 * static_cast<std::size_t>(cc) + static_cast<std::size_t>(src)];
            const float b = clip.samples[i1 * static_cast<std::size_t>(cc) + static_cast<std::size_t>(src)];
            out[i * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(ch)] += (a + (b - a) * frac) * gain;
        }
        p.cursor += step;
    }
}

void SoundMixer::mix(float* out, std::size_t frames) {
    const std::size_t count = frames * static_cast<std::size_t>(channels_);
    // Voices are added up, so the buffer has to start at zero. This is also the silence when
    // nothing plays.
    std::fill(out, out + count, 0.0f);
    std::lock_guard lock(mutex_);
    for (Playing& p : playing_)
        if (!p.finished) mixOne(p, out, frames);
    // Limited after the sum, not per voice: two samples of 0.8 add to 1.6 and leave as 1.
    for (std::size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace busbot

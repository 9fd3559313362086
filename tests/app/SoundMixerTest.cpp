#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/player/SoundMixer.h"
#include "platform/Audio.h"
#include "platform/Engine.h"

using busbot::PcmClip;
using busbot::SoundMixer;
using busbot::Voice;

namespace {

constexpr int kRate = 1000;

// A mono clip whose sample i reads i / 1000, so the mixed value tells the read position.
std::shared_ptr<const PcmClip> ramp(std::size_t frames) {
    auto c = std::make_shared<PcmClip>();
    c->channels = 1;
    c->rate = kRate;
    for (std::size_t i = 0; i < frames; ++i) c->samples.push_back(static_cast<float>(i) / 1000.0f);
    return c;
}

std::shared_ptr<const PcmClip> level(float v, std::size_t frames, int channels = 1) {
    auto c = std::make_shared<PcmClip>();
    c->channels = channels;
    c->rate = kRate;
    c->samples.assign(frames * static_cast<std::size_t>(channels), v);
    return c;
}

Voice voice(std::uint64_t id, std::shared_ptr<const PcmClip> clip, double position = 0.0, bool loop = false) {
    Voice v;
    v.id = id;
    v.clip = std::move(clip);
    v.position = position;
    v.loop = loop;
    return v;
}

std::vector<float> run(SoundMixer& m, std::size_t frames) {
    std::vector<float> out(frames * static_cast<std::size_t>(m.channels()), 9.0f);
    m.mix(out.data(), frames);
    return out;
}

}  // namespace

TEST(SoundMixer, MixesVoicesWithGainAndPitchAndClampsTheSum) {
    SoundMixer m(kRate, 2);
    Voice a = voice(1, level(0.5f, 100));
    a.gain = 0.5f;
    Voice b = voice(2, level(0.1f, 100, 2));
    m.setVoices({a, b});
    auto out = run(m, 4);
    for (float s : out) EXPECT_FLOAT_EQ(s, 0.35f);  // the mono clip reaches both channels

    Voice loud = voice(3, level(0.9f, 100));
    m.setVoices({voice(1, level(0.9f, 100)), loud});
    EXPECT_FLOAT_EQ(run(m, 1)[0], 1.0f);

    // Pitch 2 reads every other sample; pitch 0.5 interpolates between them.
    SoundMixer mono(kRate, 1);
    Voice fast = voice(4, ramp(100));
    fast.pitch = 2.0f;
    mono.setVoices({fast});
    EXPECT_NEAR(run(mono, 3)[2], 0.004f, 1e-6);
    Voice slow = voice(5, ramp(100));
    slow.pitch = 0.5f;
    mono.setVoices({slow});
    EXPECT_NEAR(run(mono, 4)[3], 0.0015f, 1e-6);

    m.setVoices({});
    for (float s : run(m, 8)) EXPECT_EQ(s, 0.0f);
}

TEST(SoundMixer, ClipsEndOrLoopAndFollowTheEnginesPosition) {
    SoundMixer m(kRate, 1);
    auto shortClip = ramp(10);
    m.setVoices({voice(1, shortClip)});
    auto out = run(m, 14);
    EXPECT_NEAR(out[9], 0.009f, 1e-6);
    for (int i = 10; i < 14; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)], 0.0f);
    // Still listed by the engine for a moment after its end: it stays quiet.
    m.setVoices({voice(1, shortClip, 0.012)});
    EXPECT_EQ(run(m, 1)[0], 0.0f);
    // Played again: the engine's position went back to the start, and it sounds again.
    m.setVoices({voice(1, shortClip, 0.0)});
    EXPECT_NEAR(run(m, 2)[1], 0.001f, 1e-6);

    auto loopClip = ramp(10);
    m.setVoices({voice(2, loopClip, 0.0, true)});
    out = run(m, 12);
    EXPECT_NEAR(out[10], 0.0f, 1e-6);
    EXPECT_NEAR(out[11], 0.001f, 1e-6);

    // The device runs on from where it was while the engine's position trails by less than
    // the resync gap; a jump beyond it (a long frame) moves the voice to the engine's place.
    auto longClip = ramp(1000);
    m.setVoices({voice(3, longClip, 0.0)});
    run(m, 100);
    m.setVoices({voice(3, longClip, 0.05)});
    EXPECT_NEAR(run(m, 1)[0], 0.100f, 1e-6);
    m.setVoices({voice(3, longClip, 0.5)});
    EXPECT_NEAR(run(m, 1)[0], 0.500f, 1e-6);
    // Played again from the start.
    m.setVoices({voice(3, longClip, 0.0)});
    EXPECT_NEAR(run(m, 2)[1], 0.001f, 1e-6);
}

TEST(SoundMixer, VoicesComeFromPlayingSourcesAtTheListenerVolume) {
    engine::Engine eng;
    std::map<std::string, std::shared_ptr<const PcmClip>> bank = {{"engine", level(0.2f, 4000)}, {"horn", level(0.3f, 500)}};
    const busbot::ClipLookup lookup = [&](const std::string& name) -> std::shared_ptr<const PcmClip> {
        auto it = bank.find(name);
        return it == bank.end() ? nullptr : it->second;
    };
    auto* bus = eng.create("Bus")->addComponent<engine::AudioSource>();
    bus->clip.name = "engine";
    bus->loop = true;
    bus->volume = 0.5f;
    bus->priority = 200;
    auto* fx = eng.create("FX_AudioSource")->addComponent<engine::AudioSource>();
    fx->clip.name = "missing";
    eng.setListenerVolume(0.5f);
    eng.frame(0.016f);
    EXPECT_TRUE(busbot::collectVoices(eng, lookup).empty());

    bus->play();
    fx->play();  // no such sound: silent
    fx->playOneShot({"horn"}, 0.8f);
    fx->playOneShot({"horn"}, 0.8f);
    eng.frame(0.1f);
    auto voices = busbot::collectVoices(eng, lookup);
    ASSERT_EQ(voices.size(), 3u);
    // The one-shots' source is more important (128) than the engine's (200): they come first.
    EXPECT_EQ(voices[0].clip, bank["horn"]);
    EXPECT_NE(voices[0].id, voices[1].id);
    EXPECT_FLOAT_EQ(voices[0].gain, 0.8f * 0.5f);
    EXPECT_NEAR(voices[0].position, 0.1, 1e-6);
    EXPECT_FALSE(voices[0].loop);
    EXPECT_EQ(voices[2].clip, bank["engine"]);
    EXPECT_FLOAT_EQ(voices[2].gain, 0.25f);
    EXPECT_TRUE(voices[2].loop);
    EXPECT_NEAR(voices[2].position, bus->time(), 1e-6);
    EXPECT_EQ(busbot::collectVoices(eng, lookup, 2).size(), 2u);

    // The same sound keeps its id from frame to frame.
    eng.frame(0.016f);
    const auto later = busbot::collectVoices(eng, lookup);
    ASSERT_EQ(later.size(), 3u);
    EXPECT_EQ(later[0].id, voices[0].id);
    EXPECT_EQ(later[2].id, voices[2].id);

    bus->pause();
    EXPECT_EQ(busbot::collectVoices(eng, lookup).size(), 2u);
    bus->unPause();
    bus->mute = true;
    for (const Voice& v : busbot::collectVoices(eng, lookup)) EXPECT_NE(v.clip, bank["engine"]);
    bus->mute = false;
    eng.setAudioPaused(true);
    EXPECT_TRUE(busbot::collectVoices(eng, lookup).empty());
}

TEST(SoundMixer, SoundNamesStayInsideTheSoundsFolder) {
    const std::pair<std::string, std::string> cases[] = {
        {"horn", "/a/sounds/horn.wav"},
        {"Bus Horn 2", "/a/sounds/Bus Horn 2.wav"},
        {"", ""},
        {"../secret", ""},
        {"music/theme", ""},
        {"..", ""},
        {"a\\b", ""},
        {std::string("horn\0x", 6), ""},
    };
    for (const auto& [name, path] : cases) EXPECT_EQ(engine::soundFilePath("/a", name), path) << name;
}

/*
 * Checks the sound settings component: its panel objects open and close together, and its volume
 * buttons switch the engine's listener volume between 0 and 1. Two scenes share one builder, so
 * the volume can be followed across a load, and a second Engine shows that it starts afresh.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "screens/Settiings.h"

using namespace engine;
using game::Settiings;

namespace {

struct SoundSettings : ::testing::Test {
    Engine eng;
    LogCapture log;
    Settiings* settings = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* cross = nullptr;
    SceneObject* extra = nullptr;

    void SetUp() override {
        eng.addScene("Menu", [this](Engine& e) { build(e); });
        eng.addScene("Other", [this](Engine& e) { build(e); });
        eng.loadSceneNow("Menu");
    }
    // Runs on each load of either scene and overwrites the pointers, so after a switch the tests
    // address the newly built objects.
    void build(Engine& e) {
        panel = e.create("SettingsPanel");
        cross = e.create("Cross");
        extra = e.create("Extra");
        // All three start hidden, so the panel test can see them being opened.
        for (SceneObject* o : {panel, cross, extra}) o->setActive(false);
        settings = e.create("Settings")->addComponent<Settiings>();
        settings->setingvol = panel;
        settings->cross = cross;
        settings->s = extra;
    }
};

TEST_F(SoundSettings, PanelOpensAndClosesAsAWhole) {
    ASSERT_TRUE(settings->callAction("Setvol", ActionArg::none()));
    for (SceneObject* o : {panel, cross, extra}) EXPECT_TRUE(o->activeSelf()) << o->name();
    settings->Crosvol();
    for (SceneObject* o : {panel, cross, extra}) EXPECT_FALSE(o->activeSelf()) << o->name();
}

TEST_F(SoundSettings, VolumeIsOnOrOffAndOutlivesSceneLoadsAndAudioPause) {
    EXPECT_FLOAT_EQ(eng.listenerVolume(), 1.0f) << "a launch starts at full volume";
    settings->Volumeup();
    EXPECT_FLOAT_EQ(eng.listenerVolume(), 1.0f);
    settings->Volumelow();
    // The second call shows that Volumelow sets silence and does not toggle it.
    settings->Volumelow();
    EXPECT_FLOAT_EQ(eng.listenerVolume(), 0.0f);
    // One Volumeup and two Volumelow calls have run so far, so each press logs once, even when the
    // volume does not change.
    EXPECT_EQ(log.count(LogLevel::Info, "vol button pressed"), 3);

    // Pausing and resuming must not bring the volume back.
    eng.setAudioPaused(true);
    eng.setAudioPaused(false);
    ASSERT_TRUE(eng.loadScene("Other"));
    eng.frame(0.02f);
    EXPECT_EQ(eng.activeSceneName(), "Other");
    EXPECT_FLOAT_EQ(eng.listenerVolume(), 0.0f) << "the silence holds across a scene load";

    // By now settings points at the component built for Other, so a different instance restores
    // the volume set to zero in Menu.
    ASSERT_TRUE(settings->callAction("Volumeup", ActionArg::none()));
    EXPECT_FLOAT_EQ(eng.listenerVolume(), 1.0f);
}

// The inner block destroys the first engine before the second is created, standing in for a
// restart. The silence must end with the engine that held it.
TEST(SoundSettingsRestart, ANewProcessStartsAtFullVolume) {
    {
        Engine first;
        first.create("Settings")->addComponent<Settiings>()->Volumelow();
        EXPECT_FLOAT_EQ(first.listenerVolume(), 0.0f);
    }
    Engine second;
    EXPECT_FLOAT_EQ(second.listenerVolume(), 1.0f);
}

}  // namespace

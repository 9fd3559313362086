/*
 * Runs the splash and menu scene files from the assets folder through the engine and drives them
 * as a player would. Each test loads a scene, steps frames at 60 per second, presses buttons by
 * object name and then looks at which objects are shown, which links were opened or what the
 * advert SDK was asked to do. Unlike tests that build their scenes in code, these fail when a
 * button or reference in the scene files is wired wrongly.
 */
#include <gtest/gtest.h>

#include "platform/Adverts.h"
#include "platform/App.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/UI.h"
#include "screens/SessionFixture.h"
#include "session/GameManager.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// The game's own splash and menu scene files, with a stand-in for the bus selection.
struct MenuScenes : ::testing::Test {
    // Members are built in this order and destroyed in reverse, so the session and the log capture
    // exist before the engine and outlast it.
    testing_support::FreshSession session;
    LogCapture log;
    Engine eng;

    void SetUp() override {
        const std::string scenes = testing_support::sourceDir() + "/assets/scenes/";
        eng.addScene("SplashScreen", scenes + "SplashScreen.json");
        eng.addScene("MainMenu", scenes + "MainMenu.json");
        eng.addScene("PlayerSelection", [](Engine& e) { e.create("BusSelection"); });
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) eng.frame(1.0f / 60.0f);
    }
    bool shown(const char* name) const { return eng.find(name) != nullptr; }
    void press(const char* button) {
        SceneObject* o = eng.find(button);
        ASSERT_NE(o, nullptr) << button;
        // An ASSERT in a helper leaves only the helper, not the calling test. The button name in
        // the message shows which press failed.
        ASSERT_TRUE(o->getComponent<Button>()->click()) << button;
    }
};

TEST_F(MenuScenes, SplashMovesOnToTheMenuAfterThreeSeconds) {
    eng.loadSceneNow("SplashScreen");
    // 179 frames are about 2.98 s, just short of the wait. Two more give 3.02 s and cross it.
    run(179);
    EXPECT_EQ(eng.activeSceneName(), "SplashScreen");
    run(2);
    EXPECT_EQ(eng.activeSceneName(), "MainMenu");
    // The menu needs one more frame to start, and it hides its dialogues then.
    run(1);
    EXPECT_TRUE(game::GameManager::Instance().Initialized);
    EXPECT_NE(eng.find("AdManager"), nullptr) << "the advert manager outlives the splash screen";
    EXPECT_FALSE(shown("HelpScreen"));
    EXPECT_FALSE(shown("ExitDialogue"));
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0) << log.dump();
}

TEST_F(MenuScenes, TheMenuShowsTheBannerAtTheTop) {
    auto scripted = std::make_unique<ScriptedAdSdk>();
    // Ownership moves into AdSdk on the next line, so this plain pointer is kept for driving and
    // querying the script.
    ScriptedAdSdk* sdk = scripted.get();
    AdSdk::install(std::move(scripted));
    eng.loadSceneNow("SplashScreen");
    run(1);
    sdk->completeInitialization({{"GoogleMobileAds", AdapterState::Ready}});
    // Together with the first frame this makes 171 frames, or 2.85 s, so the splash screen is
    // still up.
    run(170);
    EXPECT_EQ(sdk->count("create banner busbot-banner-main Top"), 0) << "no banner on the splash screen";
    run(10);
    ASSERT_EQ(eng.activeSceneName(), "MainMenu");
    run(1);
    EXPECT_EQ(sdk->count("create banner busbot-banner-main Top"), 1);
    EXPECT_EQ(sdk->count("show banner busbot-banner-main"), 1);
    EXPECT_EQ(sdk->count("create banner busbot-banner-main Bottom"), 0);
}

TEST_F(MenuScenes, TheMenusButtonsAndBackKeyAreWired) {
    app().setPlatform("Android");
    eng.loadSceneNow("MainMenu");
    run(1);

    press("HelpButton");
    EXPECT_TRUE(shown("HelpScreen"));
    press("HelpCloseButton");
    EXPECT_FALSE(shown("HelpScreen"));

    press("SoundButton");
    EXPECT_TRUE(shown("SettingsPanel") && shown("SettingsShade") && shown("SettingsCloseButton"));
    press("SoundOffButton");
    EXPECT_FLOAT_EQ(eng.listenerVolume(), 0.0f);
    press("SoundOnButton");
    EXPECT_FLOAT_EQ(eng.listenerVolume(), 1.0f);
    press("SettingsCloseButton");
    EXPECT_FALSE(shown("SettingsPanel") || shown("SettingsShade") || shown("SettingsCloseButton"));

    eng.service<Input>().setKey(KeyCode::Escape, true);
    // The key is held for exactly one frame and then released, like a short tap.
    run(1);
    eng.service<Input>().setKey(KeyCode::Escape, false);
    EXPECT_TRUE(shown("ExitDialogue"));
    press("ExitNoButton");
    EXPECT_FALSE(shown("ExitDialogue"));

    for (const char* b : {"MoreGamesButton", "RateUsButton", "PrivacyButton", "FacebookButton"}) press(b);
    ASSERT_EQ(app().openedLinks().size(), 4u);
    // Links are recorded in the order of the presses, so index 1 belongs to RateUsButton.
    EXPECT_EQ(app().openedLinks()[1], "market://details?id=" + app().applicationIdentifier());

    press("PlayButton");
    run(1);
    EXPECT_EQ(eng.activeSceneName(), "PlayerSelection");
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0) << log.dump();
}

}  // namespace

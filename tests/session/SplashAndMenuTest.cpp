/*
 * Tests the splash screen and main menu components in small scenes built in code, so that their
 * fields can be reached directly. SetUp registers the scenes; a test loads one, steps frames and
 * then calls menu actions by name or sets keys. Results are read from the active scene, the
 * captured log, the save file and the application's record of opened links and quit requests. The
 * menu pointers in the fixture are filled by the scene builder and are null until the menu scene
 * has been loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engagement/OutboundLinks.h"
#include "platform/App.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "screens/SessionFixture.h"
#include "session/GameManager.h"
#include "session/MainMenu.h"
#include "session/SaveData.h"
#include "session/SplashScreen.h"

using namespace engine;
using game::GameManager;
using game::MainMenu;
using game::SaveData;
using game::Scenes;
using game::SplashScreen;

namespace {

// Throws if the file is missing or empty, since empty text is not valid JSON; the test framework
// then reports the test as failed.
nlohmann::json readJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

// The game's first scenes, built in code: splash -> main menu -> bus selection.
struct MenuFlow : ::testing::Test {
    testing_support::FreshSession session;
    LogCapture log;
    Engine eng;
    // These three point into the current menu scene. Each load of the scene sets them again, and
    // they must not be used once another scene has replaced it.
    MainMenu* menu = nullptr;
    SceneObject* help = nullptr;
    SceneObject* exitDialogue = nullptr;

    void SetUp() override {
        eng.addScene("SplashScreen", [](Engine& e) {
            auto* splash = e.create("Splash")->addComponent<SplashScreen>();
            splash->NextScene = Scenes::MainMenu;
            splash->WaitTime = 3.0f;
        });
        eng.addScene("MainMenu", [this](Engine& e) {
            help = e.create("HelpScreen");
            exitDialogue = e.create("ExitDialogue");
            SceneObject* holder = e.create("Menu");
            // The holder stays inactive until the fields are set, so the menu does not become
            // active with its scene and dialogue references still empty.
            holder->setActive(false);
            menu = holder->addComponent<MainMenu>();
            menu->NextScene = Scenes::PlayerSelection;
            menu->HelpScreen = help;
            menu->ExitDialogue = exitDialogue;
            holder->setActive(true);
        });
        eng.addScene("LevelSelection", [](Engine& e) { e.create("LevelScreens"); });
        eng.addScene("PlayerSelection", [](Engine& e) { e.create("BusSelection"); });
    }
    void run(float seconds, float dt = 0.1f) {
        // Steps whole frames until the time is used up. The small margin absorbs float rounding:
        // 2.8 s at 0.1 s must give 28 frames, and a sum slightly under 2.8 would otherwise add a
        // 29th.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) eng.frame(dt);
    }
};

TEST_F(MenuFlow, SplashInitialisesTheSessionWaitsThenOpensTheMenu) {
    // Time stopped and sound paused imitate a return from a paused game. The splash must undo
    // both, since its own wait would not advance at time scale 0.
    eng.setTimeScale(0.0f);
    eng.setAudioPaused(true);
    eng.loadSceneNow("SplashScreen");
    eng.frame(0.1f);
    EXPECT_FLOAT_EQ(eng.timeScale(), 1.0f);
    EXPECT_FALSE(eng.audioPaused());
    EXPECT_TRUE(GameManager::Instance().Initialized);
    EXPECT_TRUE(std::filesystem::exists(session.savePath())) << "the save file exists from the first frame";
    EXPECT_TRUE(log.has(LogLevel::Info, "New Game Creation Successful --> " + session.savePath())) << log.dump();

    // 28 frames follow the one above, which makes 2.9 s. The two after that pass the 3 s limit.
    run(2.8f);
    EXPECT_EQ(eng.activeSceneName(), "SplashScreen") << "still waiting after 2.9 s";
    run(0.2f);
    EXPECT_EQ(eng.activeSceneName(), "MainMenu");
    // The menu scene is loaded, but its start runs in this frame and hides the two dialogues.
    eng.frame(0.1f);
    EXPECT_FALSE(help->activeSelf());
    EXPECT_FALSE(exitDialogue->activeSelf());
}

TEST_F(MenuFlow, MenuStartedFirstInitialisesOnceAndNotOnLaterVisits) {
    eng.loadSceneNow("MainMenu");
    eng.frame(0.1f);
    EXPECT_TRUE(GameManager::Instance().Initialized);
    const int creations = log.countContaining(LogLevel::Info, "New Game Creation Successful");
    EXPECT_EQ(creations, 1);

    // Leaves the menu and comes back, so a second MainMenu component starts within the same
    // session.
    ASSERT_TRUE(eng.loadScene("PlayerSelection"));
    eng.frame(0.1f);
    ASSERT_TRUE(eng.loadScene("MainMenu"));
    eng.frame(0.1f);
    eng.frame(0.1f);
    EXPECT_EQ(log.countContaining(LogLevel::Info, "New Game Creation Successful"), 1);
    // By now the save file exists, so a repeated initialisation would log a load and not a
    // creation. That is why both messages are checked.
    EXPECT_EQ(log.countContaining(LogLevel::Info, "Game Load Successful"), 0) << "no second InitializeGame";
}

TEST_F(MenuFlow, PlayRequestsAnInterstitialAndLoadsTheBusSelection) {
    eng.loadSceneNow("MainMenu");
    eng.frame(0.1f);
    // Cleared so that the advert message below can only come from the button action.
    log.clear();
    ASSERT_TRUE(menu->callAction("PlayBtn", ActionArg::none()));
    EXPECT_TRUE(log.has(LogLevel::Info, "Not A single Interstitial Ad Loaded Yet!")) << log.dump();
    // The action only requests the new scene; the change is complete after the next frame.
    eng.frame(0.1f);
    EXPECT_EQ(eng.activeSceneName(), "PlayerSelection");
}

struct BackKeyCase {
    const char* platform;
    bool escapeHeld;
    bool dialogueShown;
};

// Combines the menu fixture with a parameter, so every case gets its own fresh session and engine.
class MenuBackKey : public MenuFlow, public ::testing::WithParamInterface<BackKeyCase> {};

TEST_P(MenuBackKey, ShowsTheExitDialogueOnlyOnAndroid) {
    const BackKeyCase& c = GetParam();
    app().setPlatform(c.platform);
    eng.loadSceneNow("MainMenu");
    eng.frame(0.1f);
    eng.service<Input>().setKey(KeyCode::Escape, c.escapeHeld);
    // The key stays down for two frames, which also shows that holding it does not close the
    // dialogue again.
    eng.frame(0.1f);
    eng.frame(0.1f);
    EXPECT_EQ(exitDialogue->activeSelf(), c.dialogueShown);
    eng.service<Input>().setKey(KeyCode::Escape, false);
    eng.frame(0.1f);
    EXPECT_EQ(exitDialogue->activeSelf(), c.dialogueShown) << "the key never hides the dialogue";
}

// The first case is the only one that shows the dialogue. The second removes the key press and the
// other two change the platform, so both conditions are shown to be needed.
INSTANTIATE_TEST_SUITE_P(Platforms, MenuBackKey,
                         ::testing::Values(BackKeyCase{"Android", true, true}, BackKeyCase{"Android", false, false},
                                           BackKeyCase{"Linux", true, false}, BackKeyCase{"IPhonePlayer", true, false}));

TEST_F(MenuFlow, ResetWritesANewGameAndLeavesTheSessionAlone) {
    eng.loadSceneNow("MainMenu");
    eng.frame(0.1f);
    // Each value differs from a new game and is saved first, so the reset has to replace the
    // record in memory and the one on disk.
    SaveData::Instance->Level = 9;
    SaveData::Instance->Coins = 300;
    SaveData::Instance->Notified = true;
    SaveData::Instance->Locked.assign(18, false);
    game::SaveLoad::SaveProgress();
    // The session values also differ from their initial ones, which lets the end of the test show
    // that the reset did not touch them.
    GameManager::Instance().CurrentLevel = 8;
    GameManager::Instance().CurrentPlayer = 3;
    GameManager::Instance().SessionStatus = 1;
    // Holding the old record keeps its memory in use, so a new record cannot land at the same
    // address and spoil the pointer comparison.
    const auto before = SaveData::Instance;
    log.clear();

    ASSERT_TRUE(menu->callAction("ResetSaveData", ActionArg::none()));

    EXPECT_TRUE(log.has(LogLevel::Info, "New Game Creation Successful --> " + session.savePath())) << log.dump();
    EXPECT_NE(SaveData::Instance, before) << "the live record is replaced, not edited";
    // A default-built record serves as the reference, so these checks follow the defaults if they
    // change, while the file checks below use fixed values.
    const SaveData fresh;
    EXPECT_EQ(SaveData::Instance->Level, fresh.Level);
    EXPECT_EQ(SaveData::Instance->Coins, fresh.Coins);
    EXPECT_EQ(SaveData::Instance->Notified, fresh.Notified);
    EXPECT_EQ(SaveData::Instance->Locked, fresh.Locked);

    const auto file = readJson(session.savePath());
    EXPECT_EQ(file["Level"], 1);
    EXPECT_EQ(file["Coins"], 0);
    EXPECT_EQ(file["RemoveAds"], false);
    EXPECT_EQ(file["Notified"], false);
    EXPECT_EQ(file["Locked"].get<std::vector<bool>>(), SaveData::DefaultLocked());
    EXPECT_EQ(file["hashOfSaveData"].get<std::string>().size(), 64u);

    EXPECT_EQ(GameManager::Instance().CurrentLevel, 8);
    EXPECT_EQ(GameManager::Instance().CurrentPlayer, 3);
    EXPECT_EQ(GameManager::Instance().SessionStatus, 1);
    EXPECT_TRUE(GameManager::Instance().Initialized);
}

TEST_F(MenuFlow, OutsidePagesOpenTheConfiguredLinksAndExitQuits) {
    eng.loadSceneNow("MainMenu");
    eng.frame(0.1f);
    game::outboundLinks().social = "https://social.example/busbot";
    // Six actions run but only three links are expected, in call order: ShowRateUs,
    // RevokeGDPRConsent and ShowAds must succeed without opening a page here. All of them receive
    // the integer argument 1, whether they use it or not.
    for (const char* op : {"MoreFunBtn", "Privacy", "Facebook", "ShowRateUs", "RevokeGDPRConsent", "ShowAds"})
        ASSERT_TRUE(menu->callAction(op, ActionArg::ofInt(1))) << op;
    const std::vector<std::string> expected{game::OutboundLinks::kDefaultMoreFun, game::OutboundLinks::kDefaultPrivacy,
                                            "https://social.example/busbot"};
    EXPECT_EQ(app().openedLinks(), expected);
    // The link settings are shared by the whole process, so they go back to their defaults for the
    // tests that follow.
    game::outboundLinks() = {};

    // Checked before Exit() as well, to show that none of the actions above asked the application
    // to quit.
    EXPECT_FALSE(app().quitRequested());
    menu->Exit();
    EXPECT_TRUE(app().quitRequested());
}

}  // namespace

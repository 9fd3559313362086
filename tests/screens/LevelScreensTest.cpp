/*
 * Opens the level selection screens and the panel components inside a real Engine and checks what
 * a player would see: which level buttons are open, what choosing a level stores and loads, how
 * the screens are left, and which panels a line shows. For the level screens, LevelScene builds
 * the objects and LevelScreens::open writes a save record, clears it from memory and loads the
 * scene, so the screen has to start from the saved file. The parameterised suites then compare
 * compact per-object patterns or the active scene name. Frames are advanced by hand, so each
 * expectation depends on how many frames have run before it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/App.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/UI.h"
#include "screens/Emplyoesslevel.h"
#include "screens/LevelSelection.h"
#include "screens/Levelsactive.h"
#include "screens/LevelselectonPlayer.h"
#include "screens/Passengerslevel.h"
#include "screens/SessionFixture.h"
#include "session/GameManager.h"
#include "session/SaveData.h"

using namespace engine;
using game::GameManager;
using game::LevelScreen;
using game::SaveData;
using game::Scenes;

namespace {

// Chooses which component LevelScene::build attaches. Only School also gets lock badges, so badge
// checks must stay limited to it.
enum class Screen { School, Office, Passenger };

const char* screenName(Screen s) {
    switch (s) {
    case Screen::School: return "LevelSelection";
    case Screen::Office: return "Emplyoesslevel";
    case Screen::Passenger: return "Passengerslevel";
    }
    // Reached only by a value outside the enumerators, since each named case returns above.
    return "";
}

// A level selection scene holding one level screen with `buttons` level buttons (and badges).
struct LevelScene {
    // These pointers are borrowed from the engine and nothing here frees them. LevelPlay keeps the
    // bar across loads before reading it after a scene switch.
    LevelScreen* screen = nullptr;
    std::vector<Button*> buttons;
    std::vector<SceneObject*> badges;
    SceneObject* loading = nullptr;
    Slider* bar = nullptr;

    // Appends to buttons and badges without clearing them, so build one LevelScene only once; a
    // second build would leave the earlier pointers at the front of both patterns.
    void build(Engine& e, Screen kind, int buttonCount, bool locked, int playable) {
        SceneObject* holder = e.create("LevelScreen");
        switch (kind) {
        case Screen::School: {
            auto* school = holder->addComponent<game::LevelSelection>();
            for (int i = 0; i < buttonCount; ++i) {
                // Badge i and button i both stand for level i + 1, so the two lists must be filled
                // in the same order for their patterns to be comparable.
                badges.push_back(e.create("Lock" + std::to_string(i)));
                school->Lockimgs.push_back(badges.back());
            }
            screen = school;
            break;
        }
        case Screen::Office: screen = holder->addComponent<game::Emplyoesslevel>(); break;
        case Screen::Passenger: screen = holder->addComponent<game::Passengerslevel>(); break;
        }
        loading = e.create("Loading");
        bar = e.create("FillBar")->addComponent<Slider>();
        // The fields are filled in after addComponent, so the tests depend on the screen reading
        // them later than its own creation.
        screen->PreviousScene = Scenes::PlayerSelection;
        screen->NextScene = Scenes::GamePlay;
        screen->Locked = locked;
        screen->PlayableLevels = playable;
        screen->LoadingScreen = loading;
        screen->FillBar = bar;
        for (int i = 0; i < buttonCount; ++i) {
            buttons.push_back(e.create("Level" + std::to_string(i + 1))->addComponent<Button>());
            screen->LevelButtons.push_back(buttons.back());
        }
    }
};

// Members are constructed in this order and destroyed in reverse. The session therefore resets the
// process-wide state before the engine exists, and resets it again after the engine is gone.
struct LevelScreens : ::testing::Test {
    testing_support::FreshSession session;
    LogCapture log;
    Engine eng;
    LevelScene scene;

    // Saves a progress record, then opens the level scene as the first scene of the process.
    void open(Screen kind, bool locked, int playable, int savedLevel, std::function<void(SaveData&)> edit = {}) {
        // The edit runs before SaveProgress so that its changes reach the file. Reset then drops
        // the record from memory, which forces the opened screen to load it. The check on edit is
        // needed because calling an empty std::function throws.
        SaveData::Instance = std::make_shared<SaveData>();
        SaveData::Instance->Level = savedLevel;
        if (edit) edit(*SaveData::Instance);
        game::SaveLoad::SaveProgress();
        SaveData::Reset();
        // The engine keeps this builder, so the parameters are captured by copy; this is captured
        // to reach the fixture's scene.
        eng.addScene("LevelSelection", [=, this](Engine& e) { scene.build(e, kind, 6, locked, playable); });
        eng.addScene("GamePlay", [](Engine& e) { e.create("Level"); });
        eng.addScene("PlayerSelection", [](Engine& e) { e.create("Buses"); });
        eng.loadSceneNow("LevelSelection");
        eng.frame(0.02f);
    }
    // Gives one letter per button in level order: "ooxxxx" means levels 1 and 2 can be pressed and
    // the other four cannot.
    std::string openPattern() const {
        std::string s;
        for (Button* b : scene.buttons) s += b->interactable ? 'o' : 'x';
        return s;
    }
    // A shown badge gives 'x', the reverse of the test on interactable, so a correct badge row
    // spells the same string as the button row.
    std::string badgePattern() const {
        std::string s;
        for (SceneObject* b : scene.badges) s += b->activeSelf() ? 'x' : 'o';
        return s;
    }
};

// With locked set, School follows the save's lock list while Office and Passenger open levels up
// to savedLevel; playable caps the result in each case. With locked clear, playable alone decides.
struct LockCase {
    Screen screen;
    bool locked;
    int playable;
    int savedLevel;
    bool unlockSecond;  // clear the save's lock flag of level 2
    const char* open;   // per button: o open, x closed
};

class LevelLockRule : public LevelScreens, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LevelLockRule, OpensTheButtonsTheRuleAllows) {
    const LockCase& c = GetParam();
    // The lambda is called before open returns, so capturing c by reference is enough. Locked is
    // indexed from zero, which makes entry 1 level 2.
    open(c.screen, c.locked, c.playable, c.savedLevel, [&](SaveData& s) {
        if (c.unlockSecond) s.Locked[1] = false;
    });
    // The left side is a std::string, so the comparison is by content and not by pointer.
    EXPECT_EQ(openPattern(), c.open) << screenName(c.screen);
    if (c.screen == Screen::School) {
        EXPECT_EQ(badgePattern(), c.open) << "badges on the closed buttons";
    }
    // The test itself never initialises GameManager, so a true flag shows that opening the screen
    // did it.
    EXPECT_TRUE(GameManager::Instance().Initialized);
    EXPECT_FALSE(scene.loading->activeSelf());
}

// Office with saved level 10 opens all six buttons when six are playable, but "ooooxx" when only
// four are. School with level 2 unlocked still shows "oxxxxx" when playable is 1, because the cap
// wins over the lock list.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelLockRule,
    ::testing::Values(
        // a fresh save: the lock list opens only levels 1, 7 and 13
        LockCase{Screen::School, true, 6, 1, false, "oxxxxx"},
        LockCase{Screen::School, true, 6, 1, true, "ooxxxx"},
        LockCase{Screen::School, true, 1, 1, true, "oxxxxx"},
        LockCase{Screen::Office, true, 6, 3, false, "oooxxx"},
        LockCase{Screen::Office, true, 6, 10, false, "oooooo"},
        LockCase{Screen::Office, true, 4, 10, false, "ooooxx"},
        LockCase{Screen::Passenger, true, 6, 1, false, "oxxxxx"},
        LockCase{Screen::Passenger, true, 6, 5, true, "ooooox"},
        LockCase{Screen::School, false, 4, 1, false, "ooooxx"},
        LockCase{Screen::Office, false, 4, 1, false, "ooooxx"},
        LockCase{Screen::Passenger, false, 4, 18, false, "ooooxx"}));

// The interstitial flag says whether PlayLevel is expected to log that no advert was loaded; the
// Passenger screen is expected not to.
struct PlayCase {
    Screen screen;
    bool interstitial;
};

class LevelPlay : public LevelScreens, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(LevelPlay, StoresTheLevelAndLoadsTheGameBehindTheBar) {
    const PlayCase& c = GetParam();
    open(c.screen, false, 6, 1);
    eng.keepAcrossLoads(&scene.bar->sceneObject());  // to read the bar after the switch
    // Drops what was logged while the scene opened, so the advert check below sees only lines
    // written from PlayLevel onwards.
    log.clear();
    // Level 9 lies beyond the six buttons of the scene, which shows that the argument is stored as
    // given and not limited to the button count.
    ASSERT_TRUE(scene.screen->callAction("PlayLevel", ActionArg::ofInt(9)));
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 9);
    EXPECT_EQ(GameManager::Instance().SessionStatus, 1);
    EXPECT_TRUE(scene.loading->activeSelf());
    EXPECT_EQ(log.has(LogLevel::Info, "Not A single Interstitial Ad Loaded Yet!"), c.interstitial) << log.dump();
    // The load takes two frames: after the first the old scene is still active, and during the
    // second the bar fills and the scene switches. Merging the two calls would lose the check on
    // the waiting state.
    eng.frame(0.02f);
    EXPECT_EQ(eng.activeSceneName(), "LevelSelection");
    eng.frame(0.02f);
    EXPECT_FLOAT_EQ(scene.bar->value(), 1.0f) << "0.9 shows as full";
    EXPECT_EQ(eng.activeSceneName(), "GamePlay");
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelPlay,
                         ::testing::Values(PlayCase{Screen::School, true}, PlayCase{Screen::Office, true},
                                           PlayCase{Screen::Passenger, false}));

struct BackCase {
    const char* platform;
    bool key;  // the back key, or else the back button
    bool leaves;
};

class LevelBack : public LevelScreens, public ::testing::WithParamInterface<BackCase> {};

TEST_P(LevelBack, BackKeyOnAndroidAndBackButtonEverywhere) {
    const BackCase& c = GetParam();
    // The platform is set before the scene opens, so the screen runs under it from its first
    // frame.
    app().setPlatform(c.platform);
    open(Screen::Office, false, 6, 1);
    if (c.key)
        eng.service<Input>().setKey(KeyCode::Escape, true);
    else
        scene.screen->BackBtn();
    // Both routes get the same two frames, so the Linux key case, which must stay, has as much
    // time to leave as the cases that do.
    eng.frame(0.02f);
    eng.frame(0.02f);
    EXPECT_EQ(eng.activeSceneName(), c.leaves ? "PlayerSelection" : "LevelSelection");
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelBack,
                         ::testing::Values(BackCase{"Android", true, true}, BackCase{"Linux", true, false},
                                           BackCase{"Android", false, true}, BackCase{"Linux", false, true}));

// Per line: which of three objects are shown after start (1 shown, 0 hidden, - as authored).
struct PanelCase {
    // Players 0 and 4 belong to no line and must leave both rows as authored.
    int player;
    const char* panels;    // Levelsactive: levelselect1..3, authored "101"
    const char* controls;  // LevelselectonPlayer: p1..p3controls, authored "010"
};

class LinePanels : public ::testing::TestWithParam<PanelCase> {};

TEST_P(LinePanels, ShowTheCurrentLinesPanelAndControls) {
    const PanelCase& c = GetParam();
    // Must come before CurrentPlayer is set, because its constructor resets GameManager and would
    // wipe the value.
    testing_support::FreshSession session;
    GameManager::Instance().CurrentPlayer = c.player;
    Engine eng;
    std::vector<SceneObject*> panels, controls;
    // The authored patterns are opposites, "101" for panels and "010" for controls, so an
    // untouched row can be told from most rows that were set.
    for (int i = 0; i < 3; ++i) {
        panels.push_back(eng.create("levelselect" + std::to_string(i + 1)));
        panels.back()->setActive(i != 1);
        controls.push_back(eng.create("p" + std::to_string(i + 1) + "controls"));
        controls.back()->setActive(i == 1);
    }
    SceneObject* dialogue = eng.create("DialougeBox");
    SceneObject* holder = eng.create("Chooser");
    // The holder stays inactive while components are added and their fields filled, then is
    // activated, so they start with their references in place.
    holder->setActive(false);
    auto* active = holder->addComponent<game::Levelsactive>();
    active->levelselect1 = panels[0];
    active->levelselect2 = panels[1];
    active->levelselect3 = panels[2];
    auto* onPlayer = holder->addComponent<game::LevelselectonPlayer>();
    onPlayer->DialougeBox = dialogue;
    onPlayer->p1controls = controls[0];
    onPlayer->p2controls = controls[1];
    onPlayer->p3controls = controls[2];
    holder->setActive(true);
    eng.frame(0.02f);

    auto pattern = [](const std::vector<SceneObject*>& objects) {
        std::string s;
        for (SceneObject* o : objects) s += o->activeSelf() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(pattern(panels), c.panels);
    EXPECT_EQ(pattern(controls), c.controls);
    ASSERT_TRUE(onPlayer->callAction("skip", ActionArg::none()));
    EXPECT_FALSE(dialogue->activeSelf());
}

// The panel order differs from the player order: player 1 shows levelselect2 and player 2 shows
// levelselect1. Player 1 also hides all three controls, while players 2 and 3 show the controls of
// their own number.
INSTANTIATE_TEST_SUITE_P(Cases, LinePanels,
                         ::testing::Values(PanelCase{1, "010", "000"}, PanelCase{2, "100", "010"},
                                           PanelCase{3, "001", "001"}, PanelCase{0, "101", "010"},
                                           PanelCase{4, "101", "010"}));

}  // namespace

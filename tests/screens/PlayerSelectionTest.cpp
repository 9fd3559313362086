/*
 * Runs the bus selection screen in an Engine and checks its lock rule, browsing, play and back
 * actions, and the mapping from load progress to bar value. BusScreen builds the scene, and
 * BusSelection::open first saves a progress record and clears it from memory, so the screen must
 * read the saved level from the file. The tests then act through the play button or through
 * actions called by name and step frames by hand. A load behind the bar needs two frames, while
 * going back needs one.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/UI.h"
#include "screens/PlayerSelection.h"
#include "screens/ScreenSupport.h"
#include "screens/SessionFixture.h"
#include "session/GameManager.h"
#include "session/SaveData.h"

using namespace engine;
using game::GameManager;
using game::PlayerAttributes;
using game::PlayerSelection;
using game::SaveData;
using game::Scenes;

namespace {

// A bus selection scene with `levelsRequired.size()` buses (ratings 45, 60, 75 for each).
struct BusScreen {
    PlayerSelection* screen = nullptr;
    std::vector<SceneObject*> buses;
    SceneObject* loading = nullptr;
    Slider* bar = nullptr;
    Image* speed = nullptr;
    Image* handling = nullptr;
    Image* acceleration = nullptr;
    Text* info = nullptr;
    Button* play = nullptr;
    SceneObject* next = nullptr;
    SceneObject* prev = nullptr;

    // Call once per BusScreen, since buses is appended to and not cleared. An empty levelsRequired
    // would give a screen without buses.
    void build(Engine& e, const std::vector<int>& levelsRequired, int startIndex = 0) {
        loading = e.create("Loading");
        bar = e.create("FillBar")->addComponent<Slider>();
        speed = e.create("Speed")->addComponent<Image>();
        handling = e.create("Handling")->addComponent<Image>();
        acceleration = e.create("Acceleration")->addComponent<Image>();
        info = e.create("Info")->addComponent<Text>();
        play = e.create("Play")->addComponent<Button>();
        next = e.create("Next");
        prev = e.create("Prev");
        screen = e.create("Selection")->addComponent<PlayerSelection>();
        // The buttons call the screen by name, as the scene file binds them.
        for (auto [button, method] : {std::pair{play, "PlayLevel"}}) {
            // Clicking play therefore goes through the same name lookup as a scene binding, so
            // renaming the component or its method also means changing these strings.
            UICall call;
            call.target = &screen->sceneObject();
            call.component = "PlayerSelection";
            call.method = method;
            button->onClick.push_back(call);
        }
        screen->PreviousScene = Scenes::MainMenu;
        screen->NextScene = Scenes::LevelSelection;
        screen->current = startIndex;
        // This must be a reference; with a copy the assignments below would never reach the
        // screen.
        auto& ui = screen->Selection_UI;
        ui.LoadingScreen = loading;
        ui.FillBar = bar;
        ui.Speed_Bar = speed;
        ui.Handling_Bar = handling;
        ui.Acceleration_Bar = acceleration;
        ui.InfoText = info;
        ui.PlayBtn = play;
        ui.NextBtn = next;
        ui.PrevBtn = prev;
        for (std::size_t i = 0; i < levelsRequired.size(); ++i) {
            PlayerAttributes bus;
            bus.Name = "Bus " + std::to_string(i + 1);
            bus.Info = "Reach level " + std::to_string(levelsRequired[i]);
            bus.PlayerObject = e.create(bus.Name);
            // The three ratings differ so that a bar wired to the wrong rating shows up in the
            // fill checks.
            bus.Speed = 45;
            bus.Handling = 60;
            bus.Acceleration = 75;
            bus.LevelRequired = levelsRequired[i];
            // Players receives a copy of bus, while buses keeps a plain pointer to the scene
            // object. Both lists share the same index.
            buses.push_back(bus.PlayerObject.get());
            screen->Players.push_back(bus);
        }
    }
};

// The session is declared first, so process-wide state is reset before the engine is built and
// again after it is destroyed.
struct BusSelection : ::testing::Test {
    testing_support::FreshSession session;
    Engine eng;
    BusScreen ui;

    void open(const std::vector<int>& levelsRequired, int savedLevel = 1, int startIndex = 0) {
        SaveData::Instance = std::make_shared<SaveData>();
        SaveData::Instance->Level = savedLevel;
        game::SaveLoad::SaveProgress();
        SaveData::Reset();
        // The list and the index are copied because the engine stores this builder and callers
        // pass temporaries such as {1, 3}. The default reference capture brings in this, through
        // which ui is reached.
        eng.addScene("PlayerSelection", [&, levelsRequired, startIndex](Engine& e) { ui.build(e, levelsRequired, startIndex); });
        eng.addScene("LevelSelection", [](Engine& e) { e.create("Levels"); });
        eng.addScene("MainMenu", [](Engine& e) { e.create("Menu"); });
        eng.loadSceneNow("PlayerSelection");
        eng.frame(0.02f);
    }
};

TEST_F(BusSelection, StartedFirstItLoadsTheSaveBeforeTheLockRule) {
    // Leaves time frozen and audio paused, as a paused game would, so the checks below prove that
    // opening the screen restores both.
    eng.setTimeScale(0.0f);
    eng.setAudioPaused(true);
    // Bus 2 needs level 3, which only the saved file holds once the record is cleared from memory.
    // Applying the lock rule before loading would miss it.
    open({1, 3}, /*savedLevel=*/3, /*startIndex=*/1);
    EXPECT_TRUE(GameManager::Instance().Initialized);
    EXPECT_EQ(SaveData::Instance->Level, 3);
    EXPECT_FALSE(ui.screen->Players[1].Locked);
    EXPECT_TRUE(ui.play->interactable);
    EXPECT_FLOAT_EQ(eng.timeScale(), 1.0f);
    EXPECT_FALSE(eng.audioPaused());
    EXPECT_FALSE(ui.loading->activeSelf());
    EXPECT_FLOAT_EQ(ui.bar->value(), 0.0f);
}

// LevelScreensTest.cpp has a different struct of this name; the unnamed namespaces keep the two
// apart.
struct LockCase {
    int savedLevel;
    int levelRequired;
    bool locked;
};

class BusLockRule : public BusSelection, public ::testing::WithParamInterface<LockCase> {};

TEST_P(BusLockRule, LockedWhileTheSavedLevelIsBelowTheRequirement) {
    const LockCase& c = GetParam();
    open({c.levelRequired}, c.savedLevel);
    EXPECT_EQ(ui.screen->Players[0].Locked, c.locked);
    // The requirement text is shown only for a locked bus; an open bus must leave the label empty.
    EXPECT_EQ(ui.info->text, c.locked ? "Reach level " + std::to_string(c.levelRequired) : "");
    EXPECT_EQ(ui.play->interactable, !c.locked);
    if (c.locked) {
        EXPECT_FALSE(ui.play->click()) << "a locked bus cannot be started";
    }
}

// A bus is locked when savedLevel < levelRequired, so equality opens it: 7 against 7 is open and 6
// against 7 is locked. A requirement of 0 is met from the start.
INSTANTIATE_TEST_SUITE_P(Cases, BusLockRule,
                         ::testing::Values(LockCase{1, 1, false}, LockCase{1, 2, true}, LockCase{1, 0, false},
                                           LockCase{7, 7, false}, LockCase{6, 7, true}));

TEST_F(BusSelection, BrowsingShowsOneBusItsBarsAndTheRightBrowseButtons) {
    // The saved level defaults to 1, so the first two buses are open and the third, needing 13, is
    // locked.
    open({1, 1, 13});
    struct Step {
        const char* action;
        int current;
        bool prevShown;
        bool nextShown;
        bool locked;
    };
    // The null action checks the state right after opening. The walk goes to the last bus and
    // back, so each browse button is seen hidden at its own end, and play must become usable again
    // after leaving the locked bus.
    const Step steps[] = {{nullptr, 0, false, true, false},
                          {"Next", 1, true, true, false},
                          {"Next", 2, true, false, true},
                          {"Previous", 1, true, true, false},
                          {"Previous", 0, false, true, false}};
    for (const Step& s : steps) {
        if (s.action) {
            ASSERT_TRUE(ui.screen->callAction(s.action, ActionArg::none()));
        }
        // Names the step in any failure below, since all steps share the same assertion lines.
        SCOPED_TRACE(s.action ? s.action : "start");
        EXPECT_EQ(ui.screen->current, s.current);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(ui.buses[i]->activeSelf(), i == s.current) << "bus " << i;
        EXPECT_EQ(ui.prev->activeSelf(), s.prevShown);
        EXPECT_EQ(ui.next->activeSelf(), s.nextShown);
        EXPECT_EQ(ui.play->interactable, !s.locked);
    }
    // Ratings are out of 100 and the fill runs from 0 to 1, so 45 becomes 0.45.
    EXPECT_FLOAT_EQ(ui.speed->fillAmount(), 0.45f);
    EXPECT_FLOAT_EQ(ui.handling->fillAmount(), 0.60f);
    EXPECT_FLOAT_EQ(ui.acceleration->fillAmount(), 0.75f);
}

TEST_F(BusSelection, WithASingleBusBothBrowseButtonsAreHidden) {
    open({1});
    EXPECT_FALSE(ui.prev->activeSelf());
    EXPECT_FALSE(ui.next->activeSelf());
}

TEST_F(BusSelection, PlayFixesTheBusLineAndLoadsBehindTheBar) {
    // Saved level 1 is enough for all three buses; start index 2 selects the third. CurrentPlayer
    // counts from one, so it becomes 3.
    open({1, 1, 1}, 1, 2);
    eng.keepAcrossLoads(&ui.bar->sceneObject());  // to read the bar after the switch
    ASSERT_TRUE(ui.play->click());
    EXPECT_EQ(GameManager::Instance().CurrentPlayer, 3) << "the third bus is the passenger line";
    EXPECT_EQ(GameManager::Instance().SessionStatus, 1);
    EXPECT_TRUE(ui.loading->activeSelf());
    // Stops the test here if the click started no load, because the handle is dereferenced below.
    ASSERT_NE(ui.screen->loadHandle(), nullptr);
    // After this frame the load waits at 0.9 with the old scene still active; the switch belongs
    // to the next frame.
    eng.frame(0.02f);
    EXPECT_EQ(eng.activeSceneName(), "PlayerSelection");
    EXPECT_FLOAT_EQ(ui.screen->loadHandle()->progress(), 0.9f);
    eng.frame(0.02f);  // the bar shows the 0.9 as full, then the scene switches
    EXPECT_FLOAT_EQ(ui.bar->value(), 1.0f);
    EXPECT_EQ(eng.activeSceneName(), "LevelSelection");
}

TEST_F(BusSelection, BackGoesToThePreviousSceneAtOnce) {
    open({1});
    ASSERT_TRUE(ui.screen->callAction("BackBtn", ActionArg::none()));
    // One frame is enough because this route does not wait behind the loading bar.
    eng.frame(0.02f);
    EXPECT_EQ(eng.activeSceneName(), "MainMenu");
}

TEST(LoadingBar, ShowsProgressAndFullFromNinetyPercent) {
    // Values under 0.9 pass through unscaled: 0.5 stays 0.5 instead of becoming 0.5 / 0.9. The
    // pair 0.89 and 0.9 pins the jump to full.
    const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {0.89f, 0.89f}, {0.9f, 1.0f}, {1.0f, 1.0f}};
    for (auto [progress, shown] : cases) EXPECT_FLOAT_EQ(game::loadingBarValue(progress), shown) << progress;
}

}  // namespace

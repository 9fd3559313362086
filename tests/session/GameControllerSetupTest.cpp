/*
 * Checks how a gameplay scene is built from what was authored in GameController: which level
 * content survives, which bus is placed and driven, and how faulty data is reported. A test alters
 * the authored data through author, and start() then loads the scene with a level, a player number
 * and a session status. GameManager receives the number of objectives and passes completed tasks
 * and vehicle switches on to the controller. Level and player numbers count from one, while the
 * Levels and Players lists count from zero.
 */
#include <glm/gtc/epsilon.hpp>

#include "GamePlayScene.h"

using namespace game;
using engine::LogLevel;

namespace session_tests {
namespace {

using LevelSetUp = GamePlayTest;

TEST_F(LevelSetUp, StartsTheLevelReadyToDrive) {
    // The session status of 0 means the scene was entered directly, so the set-up itself has to
    // initialise the session and write the first save.
    GameController& gc = start(1, 1, 0);
    GameManager& gm = GameManager::Instance();
    EXPECT_TRUE(gm.Initialized) << "a gameplay scene started first initialises the session";
    EXPECT_TRUE(engine::app().fileExists("SavedGame.json"));
    EXPECT_EQ(gm.GameStatus, "");
    EXPECT_EQ(gm.Objectives, 2);
    EXPECT_EQ(gc.ObjectivesLeft, 2);
    EXPECT_EQ(gc.currentLevel, 1);
    EXPECT_EQ(gc.StartPlayer, 1);

    for (const char* panel : {"LevelComplete", "FinalComplete", "LevelFailed", "GameExit", "LoadingScreen", "PauseMenu",
                              "HelpScreen", "Timer"})
        EXPECT_FALSE(active(panel)) << panel;

    // Only this level's content is left, with its first objective current.
    EXPECT_TRUE(active("Level1"));
    // The content of other levels is destroyed, not just switched off, so it is looked up with
    // exists. The second marker of this level is only inactive, because a later objective needs
    // it.
    EXPECT_FALSE(exists("Level2"));
    EXPECT_FALSE(exists("Level2Spawn"));
    EXPECT_TRUE(active("Level1Marker1"));
    EXPECT_FALSE(active("Level1Marker2"));
    EXPECT_EQ(gc.Game_Elements.InstructionText->text, "Level1 task 1");
    // FinishCount is the number of objectives made current so far, the present one included. It
    // starts at 1 and reaches 3 in a level with three objectives.
    EXPECT_EQ(gc.FinishCount, 1);

    // The effects player sits on the sound controller.
    engine::SceneObject* fx = obj("FX_AudioSource");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(gc.FX_AudioSource.get(), fx);
    EXPECT_EQ(fx->parent(), obj("SFXController"));
    EXPECT_EQ(fx->transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(fx->getComponent<engine::AudioSource>()->priority, 128);
    EXPECT_FALSE(log.countLevel(LogLevel::Error)) << log.dump();
}

TEST_F(LevelSetUp, PlacesTheChosenBusOrTheLevelsOwn) {
    // With session status 1 the bus is the player number less one, so player 3 takes index 2 and
    // the level's own index is ignored. With status 0 the level's PrimaryPlayer decides and the
    // player number is ignored.
    const struct {
        int sessionStatus;
        int player;
        int primary;
        int expected;
    } cases[] = {
        {1, 3, 0, 2},  // through the selection screens: the chosen line's bus
        {1, 2, 2, 1},
        {0, 3, 0, 0},  // started directly: the level's own vehicle
        {0, 1, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "session " << c.sessionStatus << " player " << c.player << " primary " << c.primary);
        author = [&](engine::Engine&, GameController& gc) { gc.Levels[0].PrimaryPlayer.PlayerIndex = c.primary; };
        GameController& gc = start(1, c.player, c.sessionStatus);
        engine::SceneObject* spawn = obj("Level1Spawn");
        for (int i = 0; i < 3; ++i) {
            const Player_Attributes& p = gc.Players[static_cast<std::size_t>(i)];
            const bool chosen = i == c.expected;
            EXPECT_EQ(p.PlayerObject->activeSelf(), chosen) << i;
            EXPECT_EQ(p.camera->activeSelf(), chosen) << i;
            // Hiding controls takes all three settings. A panel with zero alpha alone would be
            // invisible but could still catch touches meant for the controls in use.
            EXPECT_EQ(p.PlayerControls->alpha, chosen ? 1.0f : 0.0f) << i;
            EXPECT_EQ(p.PlayerControls->interactable, chosen) << i;
            EXPECT_EQ(p.PlayerControls->blocksRaycasts, chosen) << i;
        }
        engine::SceneObject* bus = gc.Players[static_cast<std::size_t>(c.expected)].PlayerObject.get();
        EXPECT_EQ(gc.PlayerMain.get(), bus);
        EXPECT_EQ(gc.currentPlayer, c.expected);
        EXPECT_EQ(bus->transform().position(), spawn->transform().position());
        // The angles are compared within a small tolerance because a rotation may not convert back
        // to exactly 90 degrees, while the position is expected to be copied unchanged.
        EXPECT_TRUE(glm::all(glm::epsilonEqual(bus->transform().eulerAngles(), glm::vec3(0, 90, 0), 1e-3f)));
        EXPECT_EQ(engine::MiniMap::find()->target(), bus);
    }
}

TEST_F(LevelSetUp, AuthoringFaultsAreReported) {
    // Each case breaks one thing in the authored scene and expects its message exactly once.
    // Messages about levels, objectives and lines count from one, so Levels[1].Objectives[1] is
    // reported as Level->2 Objective->2. Messages about an index print it as authored.
    const struct {
        const char* name;
        // The lambdas have different types, so std::function is what lets them share one table.
        std::function<void(engine::Engine&, GameController&)> change;
        int level;
        int player;
        LogLevel severity;
        std::string message;
    } cases[] = {
        {"no players", [](auto&, GameController& gc) { gc.Players.clear(); }, 1, 1, LogLevel::Error,
         "no players have been assigned in the inspector !"},
        {"empty instruction", [](auto&, GameController& gc) { gc.Levels[1].Objectives[1].Instruction.clear(); }, 2, 1,
         LogLevel::Warning, "Please write insctruction for Level->2 Objective->2 in the inspector !"},
        {"no objectives", [](auto&, GameController& gc) { gc.Levels[0].Objectives.clear(); }, 1, 1, LogLevel::Error,
         "No Objectives have been defined in the inspector !"},
        {"rewards without bands", [](auto&, GameController& gc) { gc.Levels[0].GiveReward = true; }, 1, 1,
         LogLevel::Error, "No Rewards have been defined in the inspector !"},
        {"line without bus", [](auto&, GameController&) {}, 1, 4, LogLevel::Error,
         "Player->4 has not been assigned in the inspector !"},
        {"primary outside", [](auto&, GameController& gc) { gc.Levels[0].PrimaryPlayer.PlayerIndex = 5; }, 1, 1,
         LogLevel::Error, "Player at Index->5 has not been assigned in the inspector !"},
        {"no secondaries", [](auto&, GameController& gc) { gc.Levels[0].EnableSecondarySpawns = true; }, 1, 1,
         LogLevel::Warning, "You have not specified any secondary players for Level->1"},
        {"level without record", [](auto&, GameController&) {}, 3, 1, LogLevel::Error,
         "Level->3 has not been defined in the inspector !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        author = c.change;
        // The message is what each case checks; the log is cleared beforehand so that messages of
        // the previous case are not counted.
        start(c.level, c.player, 1);
        EXPECT_EQ(count(c.severity, c.message), 1) << log.dump();
        // Level 3 has no record, which does stop the set-up, so these checks apply only to levels
        // 1 and 2. For those, 3 minus the level names the other one.
        if (c.level <= 2) {
            // A fault of the authoring does not stop the set-up.
            EXPECT_TRUE(exists("FX_AudioSource"));
            EXPECT_TRUE(active("Level" + std::to_string(c.level)));
            EXPECT_FALSE(exists("Level" + std::to_string(3 - c.level)));
        }
    }
}

TEST_F(LevelSetUp, ALevelWithoutObjectivesShowsNoInstruction) {
    author = [](auto&, GameController& gc) { gc.Levels[0].Objectives.clear(); };
    GameController& gc = start();
    EXPECT_EQ(GameManager::Instance().Objectives, 0);
    EXPECT_EQ(gc.Game_Elements.InstructionText->text, "");
    // No objective ever became current, so the count stays at 0 instead of the usual 1.
    EXPECT_EQ(gc.FinishCount, 0);
}

TEST_F(LevelSetUp, ALevelWithoutARecordStopsItsSetUp) {
    // Initialising the session comes before the level's record is looked up, so it still happens.
    // The steps after the lookup do not: there is no effects player, no bus is chosen, and the
    // content of both levels stays in the scene.
    GameController& gc = start(3);
    EXPECT_TRUE(GameManager::Instance().Initialized);
    EXPECT_EQ(obj("FX_AudioSource"), nullptr);
    EXPECT_EQ(gc.PlayerMain.get(), nullptr);
    EXPECT_TRUE(exists("Level1") && exists("Level2"));
}

TEST_F(LevelSetUp, SecondarySpawnsArePlacedButNotActivated) {
    author = [](engine::Engine& e, GameController& gc) {
        Level_Data& l = gc.Levels[0];
        l.EnableSecondarySpawns = true;
        // Two bad entries come before the good one, so the test also shows that an error skips its
        // own entry and not the rest. Index 0 is already the primary and index 7 is outside the
        // three buses, while index 2 is valid.
        l.SecondaryPlayers = {PlayerSpawn{0, point(e, "SameAsPrimary", {1, 1, 1})},
                              PlayerSpawn{7, point(e, "Outside", {2, 2, 2})},
                              PlayerSpawn{2, point(e, "Parking", {40, 0, 40})}};
    };
    GameController& gc = start();
    EXPECT_TRUE(logged(LogLevel::Error, "Secondary player at Index->0 already specified as primary !"));
    EXPECT_TRUE(logged(LogLevel::Error, "Player at Index->7 has not been assigned in the inspector !"));
    EXPECT_EQ(gc.Players[2].PlayerObject->transform().position(), glm::vec3(40, 0, 40));
    EXPECT_FALSE(gc.Players[2].PlayerObject->activeSelf());
    // The rejected entry for index 0 pointed to (1, 1, 1). The primary bus must still stand at its
    // own spawn point.
    EXPECT_EQ(gc.Players[0].PlayerObject->transform().position(), obj("Level1Spawn")->transform().position());
}

TEST_F(LevelSetUp, ItemsMoveToTheirPoints) {
    author = [](engine::Engine& e, GameController& gc) {
        // The first object is the item and the second marks where it goes, so the cone ends at (3,
        // 0, 4) and the marker is only read.
        gc.Levels[0].Items = {ItemSpawner{point(e, "Cone", {0, 0, 0}), point(e, "ConeSpot", {3, 0, 4}, 180.0f)}};
    };
    start();
    EXPECT_EQ(obj("Cone")->transform().position(), glm::vec3(3, 0, 4));
}

TEST_F(LevelSetUp, SwitchingVehiclesMovesControlsAndCamera) {
    GameController& gc = start();
    // The request goes through GameManager, which has to reach the controller of the running
    // scene.
    GameManager::Instance().SwitchPlayer(1, true);
    EXPECT_FALSE(gc.Players[0].PlayerObject->activeSelf());
    EXPECT_TRUE(gc.Players[1].PlayerObject->activeSelf());
    EXPECT_TRUE(gc.Players[1].camera->activeSelf());
    EXPECT_EQ(gc.Players[1].PlayerControls->alpha, 1.0f);
    EXPECT_TRUE(gc.Players[1].PlayerControls->blocksRaycasts);
    for (int i : {0, 2}) {
        EXPECT_EQ(gc.Players[static_cast<std::size_t>(i)].PlayerControls->alpha, 0.0f);
        EXPECT_FALSE(gc.Players[static_cast<std::size_t>(i)].PlayerControls->interactable);
    }
    EXPECT_EQ(gc.PlayerMain.get(), gc.Players[1].PlayerObject.get());
    // The mini map has to follow the switch too, or it would keep tracking a bus that is now
    // inactive.
    EXPECT_EQ(engine::MiniMap::find()->target(), gc.Players[1].PlayerObject.get());

    // 3 is one past the last bus and -1 lies before the first. Both are logged, and the current
    // bus stays in use.
    for (int bad : {3, -1}) {
        gc.SwitchPlayer(bad, true);
        EXPECT_TRUE(logged(LogLevel::Error, "Player at index-> " + std::to_string(bad) + " does not exist !"));
    }
    EXPECT_EQ(gc.currentPlayer, 1);
}

TEST_F(LevelSetUp, ObjectivesAdvanceWithEachTask) {
    author = [](engine::Engine& e, GameController& gc) {
        // The extra objective has text but no marker, and it sits between two marked ones.
        // Advancing must cope with the missing marker on the way in and on the way out.
        Objectives_Info unmarked;
        unmarked.Instruction = "no marker here";
        gc.Levels[0].Objectives.insert(gc.Levels[0].Objectives.begin() + 1, unmarked);
        (void)e;
    };
    GameController& gc = start();
    GameManager& gm = GameManager::Instance();
    ASSERT_EQ(gm.Objectives, 3);
    gm.TaskComplete();
    EXPECT_EQ(gm.Objectives, 2);
    // Completing a task hides the marker of the finished objective before the next one takes over,
    // even when the next has none to show.
    EXPECT_FALSE(active("Level1Marker1"));
    EXPECT_EQ(gc.Game_Elements.InstructionText->text, "no marker here");
    gm.TaskComplete();
    EXPECT_TRUE(active("Level1Marker2"));
    EXPECT_EQ(gc.Game_Elements.InstructionText->text, "Level1 task 2");
    gm.TaskComplete();
    EXPECT_EQ(gm.Objectives, 0);
    EXPECT_FALSE(active("Level1Marker2")) << "the win hides the last marker";
    // There is no further objective to show after the last task, so the text stays as it was and
    // FinishCount does not rise past 3.
    EXPECT_EQ(gc.Game_Elements.InstructionText->text, "Level1 task 2");
    EXPECT_EQ(gc.FinishCount, 3);
}

}  // namespace
}  // namespace session_tests

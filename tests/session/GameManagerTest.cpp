/*
 * Checks the session singletons and the level record cursors directly, with no scene loaded. The
 * fixture resets the singletons before each test, so the counts and indices asserted here start
 * from zero. With no controller present, reports still change the manager's own state and add a
 * warning to the captured log, which the tests count.
 */
#include "SessionFixture.h"
#include "session/LevelRecords.h"

using namespace game;
using engine::LogLevel;

namespace session_tests {
namespace {

using Session = SessionTest;

TEST_F(Session, AFreshProcessStartsWithTheCreationValues) {
    GameManager& gm = GameManager::Instance();
    EXPECT_FALSE(gm.Initialized);
    EXPECT_EQ(gm.CurrentLevel, 1);
    EXPECT_EQ(gm.CurrentPlayer, 1);
    EXPECT_EQ(gm.SessionStatus, 0);
    EXPECT_EQ(gm.Objectives, 0);
    EXPECT_EQ(gm.GameStatus, "");
    EXPECT_EQ(gm.FPIndex, 0);
    EXPECT_EQ(gm.SPIndex, 0);
    EXPECT_EQ(&gm, &GameManager::Instance());
    EXPECT_EQ(ShowManager::Instance().counter, 0);
}

TEST_F(Session, ReportsWithoutAControllerChangeStateAndWarn) {
    GameManager& gm = GameManager::Instance();
    const struct {
        int before;
        int after;
    } tasks[] = {{2, 1}, {1, 0}, {0, 0}};
    for (const auto& t : tasks) {
        // The last row starts at 0 and must stay there: a report with nothing left to do never
        // makes the count negative.
        gm.Objectives = t.before;
        gm.TaskComplete();
        EXPECT_EQ(gm.Objectives, t.after);
    }
    EXPECT_EQ(log.countContaining(LogLevel::Warning, "GameManager.TaskComplete: no GameController"), 3);

    gm.GameLoose(0);
    gm.GameLoose(0);
    EXPECT_EQ(gm.GameStatus, "Loose");
    // Only the first call reaches the controller lookup. The second finds the status already
    // "Loose" and logs the repeat message instead.
    EXPECT_EQ(log.countContaining(LogLevel::Warning, "GameManager.GameLoose: no GameController"), 1);
    EXPECT_EQ(count(LogLevel::Warning, "Game loose being called multiple times !"), 1);

    gm.PauseTimer();
    gm.ResumeTimer();
    gm.SwitchPlayer(0, true);
    // Running total for the test: 3 from TaskComplete, 1 from GameLoose and 3 from the calls just
    // above.
    EXPECT_EQ(log.countContaining(LogLevel::Warning, "no GameController"), 7);
}

TEST_F(Session, CursorsAdvanceWhicheverRecordIsUsed) {
    SP a, b;
    FP f;
    a.IncrementIndex();
    a.IncrementIndex();
    b.IncrementIndex();
    f.IncrementIndex();
    // Three calls through two SP objects add up to 3, so the index lives in the manager and not in
    // the record.
    EXPECT_EQ(GameManager::Instance().SPIndex, 3);
    EXPECT_EQ(GameManager::Instance().FPIndex, 1);
    EXPECT_EQ(a.howMany, 0);
}

TEST_F(Session, ScenesAreNamedByTheirIdentifiers) {
    EXPECT_EQ(sceneName(Scenes::SplashScreen), "SplashScreen");
    EXPECT_EQ(sceneName(Scenes::MainMenu), "MainMenu");
    EXPECT_EQ(sceneName(Scenes::LevelSelection), "LevelSelection");
    EXPECT_EQ(sceneName(Scenes::PlayerSelection), "PlayerSelection");
    EXPECT_EQ(sceneName(Scenes::GamePlay), "GamePlay");
    EXPECT_EQ(static_cast<int>(Scenes::PlayerSelection), 3);
}

}  // namespace
}  // namespace session_tests

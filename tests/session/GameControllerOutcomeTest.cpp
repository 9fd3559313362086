/*
 * Plays a gameplay scene to its outcome and checks the countdown, rewards, win and loss panels,
 * saved progress and the moves between scenes. A test stores its changes to the scene in author,
 * calls start(), and then acts through GameManager or the controller. Wins and losses unfold in
 * stages: the jingle plays at once, the panel appears after a delay, and later time freezes and an
 * interstitial is requested. Stepping the engine by fixed amounts shows which stage has been
 * reached. GameManager and SaveData are shared across scenes, so loops over cases set up what they
 * depend on.
 */
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "GamePlayScene.h"
#include "platform/App.h"

using namespace game;
using engine::LogLevel;

namespace session_tests {
namespace {

// No interstitial is loaded in these tests, so a request for one leaves this line in the log.
// Counting the line counts the requests.
const char* kNoInterstitial = "Not A single Interstitial Ad Loaded Yet!";
const glm::vec4 kRed(1.0f, 0.0f, 0.0f, 1.0f);

// Binary mode keeps the bytes as they are on disk, which the comparison of two saves relies on. A
// file that can't be opened gives an empty string.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first amount becomes Coins and later ones Other, so band(40, 100, {20, 4}) gives 20 Coins
// and 4 Other for 40 to 100 percent.
Reward_Data band(int minTime, int maxTime, std::vector<int> amounts) {
    Reward_Data b;
    b.MinTime = minTime;
    b.MaxTime = maxTime;
    for (std::size_t i = 0; i < amounts.size(); ++i)
        b.RewardInfo.push_back({i == 0 ? RewardTypes::Coins : RewardTypes::Other, amounts[i]});
    return b;
}

struct Outcome : GamePlayTest {
    void timed(GameController& gc, int minutes, int seconds) {
        gc.Levels[0].isTimeBased = true;
        gc.Levels[0].Minutes = minutes;
        gc.Levels[0].Seconds = seconds;
    }
    // Each TaskComplete lowers Objectives by one, which ends the loop. Completing the last task
    // wins the level, so the win has already begun when this returns.
    void finishAllTasks() {
        GameManager& gm = GameManager::Instance();
        while (gm.Objectives > 0) gm.TaskComplete();
    }
};

TEST_F(Outcome, CountdownShowsMinutesAndSecondsAndTurnsRed) {
    author = [this](auto&, GameController& gc) {
        timed(gc, 1, 10);
        gc.GameLooseDelay = 1.0f;
    };
    GameController& gc = start();
    engine::Text& label = *gc.Game_Elements.Timer_txt;
    EXPECT_TRUE(active("Timer"));
    // The count is already one second down when start() returns, so 70 s shows as 69. Another 53 s
    // leaves 16, still in the normal colour, and one more reaches 15, where the label turns red
    // and the warning sounds.
    EXPECT_EQ(label.text, "01:09");
    run(53.0, 0.25f);
    EXPECT_EQ(label.text, "00:16");
    EXPECT_NE(label.color, kRed);
    EXPECT_FALSE(active("CountDownSound"));
    run(1.0, 0.25f);
    EXPECT_EQ(label.text, "00:15");
    EXPECT_EQ(label.color, kRed);
    EXPECT_TRUE(active("CountDownSound"));

    run(15.0, 0.25f);
    EXPECT_EQ(label.text, "00:00");
    EXPECT_EQ(GameManager::Instance().GameStatus, "Loose");
    EXPECT_FALSE(active("CountDownSound"));
    EXPECT_FALSE(active("Music1") || active("Music2"));
    EXPECT_EQ(jingles(), std::vector<std::string>{"fail"});
    EXPECT_TRUE(gc.TimerPaused);
    // The loss is recorded and heard at once, but its panel waits for GameLooseDelay, set to 1 s
    // here.
    EXPECT_FALSE(active("LevelFailed"));
    run(1.0, 0.25f);
    EXPECT_TRUE(active("LevelFailed"));
    // Time still runs when the panel first shows. The freeze and the advert request follow within
    // the next two seconds.
    EXPECT_EQ(eng.timeScale(), 1.0f);
    EXPECT_FALSE(logged(LogLevel::Info, kNoInterstitial));
    run(2.0, 0.25f);
    EXPECT_EQ(eng.timeScale(), 0.0f);
    EXPECT_EQ(count(LogLevel::Info, kNoInterstitial), 1);
    // Running on after the loss shows that the finished countdown neither goes below zero nor
    // reports the loss again.
    run(5.0, 0.25f);
    EXPECT_EQ(label.text, "00:00");
    EXPECT_EQ(count(LogLevel::Warning, "Game loose being called multiple times !"), 0);
}

TEST_F(Outcome, UntimedLevelsHideTheCountdown) {
    author = [](auto&, GameController& gc) {
        gc.Levels[0].Minutes = 0;
        gc.Levels[0].Seconds = 20;
        // The timer is switched on by hand so that the set-up has to hide it; otherwise an
        // inactive default would pass this test.
        gc.Game_Elements.Timer->setActive(true);
    };
    GameController& gc = start();
    EXPECT_FALSE(active("Timer"));
    run(30.0, 0.5f);
    EXPECT_EQ(gc.LevelTime, 20.0f);
    EXPECT_EQ(GameManager::Instance().GameStatus, "");
}

TEST_F(Outcome, TheCountdownStopsOnceTheLastTaskIsDone) {
    author = [this](auto&, GameController& gc) { timed(gc, 0, 30); };
    GameController& gc = start();
    finishAllTasks();
    const float left = gc.LevelTime;
    // A direct call stands for a tick that arrives after the win, and it must leave the time
    // alone. The 40 s that follow are longer than the 30 s limit, so a running countdown would
    // have lost the level.
    gc.GameTimer();
    EXPECT_EQ(gc.LevelTime, left);
    run(40.0, 0.5f);
    EXPECT_EQ(GameManager::Instance().GameStatus, "");
    EXPECT_EQ(jingles(), std::vector<std::string>{"win"});
}

// With no open task the countdown neither runs down, nor sounds its warning, nor loses the level
// when it shows 00:00.
TEST_F(Outcome, ATimedLevelWithoutOpenTasksNeverRunsDown) {
    // The colour follows the time shown even though nothing counts down: 12 is within the last 15
    // seconds and turns red, while 0 does not.
    const struct {
        int seconds;
        const char* shown;
        bool red;
    } cases[] = {{12, "00:12", true}, {0, "00:00", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        author = [&](auto&, GameController& gc) {
            timed(gc, 0, c.seconds);
            gc.Levels[0].Objectives.clear();
        };
        GameController& gc = start();
        run(20.0, 0.5f);
        EXPECT_EQ(gc.LevelTime, static_cast<float>(c.seconds));
        EXPECT_EQ(gc.Game_Elements.Timer_txt->text, c.shown);
        EXPECT_EQ(gc.Game_Elements.Timer_txt->color == kRed, c.red);
        EXPECT_FALSE(active("CountDownSound"));
        EXPECT_EQ(GameManager::Instance().GameStatus, "");
        EXPECT_TRUE(jingles().empty());
    }
}

TEST_F(Outcome, RewardsComeFromTheLastMatchingBand) {
    // The percentage is the time left over the full time, and 37 of 80 gives 46.25. That lies in 1
    // to 50 and in 40 to 100, so the later band wins with 20 and 4. Amounts are settled slot by
    // slot: when the later band has only one, slot 1 keeps the 3 of the earlier band. With no
    // match, the reward is still listed, with amount 0.
    const struct {
        const char* name;
        bool timedLevel;
        std::vector<Reward_Data> bands;
        std::vector<std::string> lines;
        float percent;
    } cases[] = {
        {"37 s of 80 left", true, {band(1, 50, {10, 3}), band(40, 100, {20, 4}), band(60, 100, {99, 99})},
         {"Reward # 0-> 20 Coins", "Reward # 1-> 4 Other"}, 46.25f},
        {"untimed is 100 %", false, {band(1, 50, {10, 3}), band(40, 100, {20, 4}), band(60, 100, {99, 98})},
         {"Reward # 0-> 99 Coins", "Reward # 1-> 98 Other"}, 100.0f},
        {"a short band is skipped", true, {band(1, 50, {10, 3}), band(40, 100, {20})},
         {"Reward # 0-> 20 Coins", "Reward # 1-> 3 Other"}, 46.25f},
        {"no band matches", true, {band(90, 100, {10})}, {"Reward # 0-> 0 Coins"}, 46.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        author = [&](auto&, GameController& gc) {
            gc.Levels[0].Minutes = 1;
            gc.Levels[0].Seconds = 20;
            gc.Levels[0].isTimeBased = c.timedLevel;
            gc.Levels[0].GiveReward = true;
            gc.Levels[0].RewardLevels = c.bands;
        };
        GameController& gc = start();
        // From 80 s, one has gone by the end of start() and 42 more here, leaving 37. Steps of
        // 0.25 are exact in binary, so the time can be compared for equality.
        run(42.0, 0.25f);
        if (c.timedLevel) {
            ASSERT_EQ(gc.LevelTime, 37.0f);
        }
        finishAllTasks();
        EXPECT_FLOAT_EQ(gc.TimePerct, c.percent);
        for (const std::string& line : c.lines) EXPECT_TRUE(logged(LogLevel::Info, line)) << line << "\n" << log.dump();
        // Counting the lines as well catches a reward reported twice or an extra slot.
        EXPECT_EQ(log.countContaining(LogLevel::Info, "Reward # "), static_cast<int>(c.lines.size()));
    }
}

TEST_F(Outcome, RewardsEnabledWithoutRewardsAreReported) {
    author = [](auto&, GameController& gc) {
        gc.Levels[0].GiveReward = true;
        // The band itself exists but holds no amounts, which is a different fault from having no
        // bands at all.
        gc.Levels[0].RewardLevels = {band(1, 100, {})};
    };
    start();
    finishAllTasks();
    EXPECT_TRUE(logged(LogLevel::Error, "No rewards have been defined in the inspector !"));
    EXPECT_EQ(jingles(), std::vector<std::string>{"win"}) << "the win carries on";
}

TEST_F(Outcome, WinningShowsThePanelFreezesAndSavesTheFurthestLevel) {
    // Level 1 is played in each case. Winning raises the saved level only when it equals the level
    // played, so 1 becomes 2 and 3 stays. With one playable level, the win is also the end of the
    // game and brings the other panel.
    const struct {
        int saved;
        int playable;
        int expectedSaved;
        const char* panel;
    } cases[] = {
        {1, 6, 2, "LevelComplete"},  // the furthest level reached: progress goes up
        {3, 6, 3, "LevelComplete"},  // an earlier level: nothing is saved
        {1, 1, 2, "FinalComplete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "saved " << c.saved << " playable " << c.playable);
        log.clear();
        SaveData::Instance = std::make_shared<SaveData>();
        SaveData::Instance->Level = c.saved;
        // The case's progress has to be on disk before the scene starts, so that the file can be
        // compared with its earlier content after the win.
        SaveLoad::SaveProgress();
        GameManager::Instance().Initialized = true;
        const std::string before = fileText(app.path("SavedGame.json"));
        author = [&](auto&, GameController& gc) {
            gc.GameWinDelay = 1.0f;
            gc.PlayableLevels = c.playable;
        };
        GameController& gc = start();
        finishAllTasks();
        EXPECT_EQ(SaveData::Instance->Level, c.expectedSaved);
        const auto file = nlohmann::json::parse(fileText(app.path("SavedGame.json")));
        EXPECT_EQ(file["Level"], c.expectedSaved);
        // Where progress does not rise, the file must match byte for byte, not just in its Level
        // field.
        if (c.saved != 1) {
            EXPECT_EQ(fileText(app.path("SavedGame.json")), before);
        }
        EXPECT_TRUE(gc.TimerPaused);
        EXPECT_FALSE(active("Music1") || active("Music2"));
        EXPECT_EQ(jingles(), std::vector<std::string>{"win"});
        EXPECT_FALSE(active("Level1Marker2"));
        // The delay is 1 s, so the panel is still hidden at 0.75 s and visible at 1.25 s.
        run(0.75, 0.25f);
        EXPECT_FALSE(active(c.panel));
        run(0.5, 0.25f);
        EXPECT_TRUE(active(c.panel));
        EXPECT_FALSE(active(std::string(c.panel) == "LevelComplete" ? "FinalComplete" : "LevelComplete"));
        EXPECT_EQ(eng.timeScale(), 1.0f);
        run(2.0, 0.25f);
        EXPECT_EQ(eng.timeScale(), 0.0f);
        EXPECT_EQ(count(LogLevel::Info, kNoInterstitial), 1);
    }
}

TEST_F(Outcome, TwoLossReportsMakeOneLoss) {
    GameController& gc = start();
    GameManager::Instance().GameLoose(0);
    GameManager::Instance().GameLoose(0);
    // Five seconds outlast the whole sequence, so a second loss would have shown up as another
    // jingle or another advert request.
    run(5.0, 0.25f);
    EXPECT_EQ(jingles(), std::vector<std::string>{"fail"});
    EXPECT_EQ(count(LogLevel::Warning, "Game loose being called multiple times !"), 1);
    EXPECT_EQ(count(LogLevel::Info, kNoInterstitial), 1);
    EXPECT_TRUE(active("LevelFailed"));
    EXPECT_FALSE(active("ReasonObject")) << "reasons are off unless the scene asks for them";
    EXPECT_EQ(gc.ObjectivesLeft, 2);
}

TEST_F(Outcome, ALostLevelShowsItsReason) {
    // Two reasons are defined, so 2 is the first index out of range. It is logged and the reason
    // stays hidden, but the level is still lost and the jingle plays.
    const struct {
        int reason;
        bool shown;
    } cases[] = {{0, true}, {1, true}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        log.clear();
        author = [](auto&, GameController& gc) {
            gc.ReasonBased = true;
            gc.States = {GameOver{{"clock"}, "Time is up"}, GameOver{{"water"}, "You fell\ninto the water"}};
        };
        GameController& gc = start();
        GameManager::Instance().GameLoose(c.reason);
        EXPECT_EQ(active("ReasonObject"), c.shown);
        if (c.shown) {
            EXPECT_EQ(gc.Game_Elements.GameOverLogo->sprite, gc.States[static_cast<std::size_t>(c.reason)].Icon);
            EXPECT_EQ(gc.Game_Elements.GameOverText->text, gc.States[static_cast<std::size_t>(c.reason)].Reason);
        } else {
            EXPECT_TRUE(logged(LogLevel::Error, "Game over reason for index 2 does not exist !"));
        }
        EXPECT_EQ(jingles(), std::vector<std::string>{"fail"});
    }
}

TEST_F(Outcome, PauseAndResumeShowAnInterstitialEverySecondPress) {
    start();
    GameController* gc = &controller();
    gc->PauseGame();
    EXPECT_EQ(eng.timeScale(), 0.0f);
    EXPECT_TRUE(eng.audioPaused());
    // Pausing and resuming share one counter. The pause makes it 1, the resume makes it 2, and
    // that second press requests the advert and sets the counter back to 0.
    EXPECT_EQ(count(LogLevel::Info, kNoInterstitial), 0);
    gc->ResumeGame();
    EXPECT_EQ(eng.timeScale(), 1.0f);
    EXPECT_FALSE(eng.audioPaused());
    EXPECT_EQ(count(LogLevel::Info, kNoInterstitial), 1);
    EXPECT_EQ(GameController::counter, 0);

    // The count survives a reload of the scene.
    gc->PauseGame();
    gc->RetryLevel();
    EXPECT_TRUE(active("LoadingScreen"));
    eng.frame(0.25f);
    eng.frame(0.25f);
    GameController* again = &controller();
    EXPECT_NE(again, gc);
    EXPECT_EQ(eng.timeScale(), 1.0f) << "the new scene's start sets the time scale back";
    again->ResumeGame();
    EXPECT_EQ(count(LogLevel::Info, kNoInterstitial), 2);
}

TEST_F(Outcome, NextLevelUnlocksSavesAndLoads) {
    GameController& gc = start();
    gc.NextLevel();
    GameManager& gm = GameManager::Instance();
    EXPECT_EQ(gm.CurrentLevel, 2);
    // Levels count from one and Locked from zero, so entry 1 belongs to level 2.
    EXPECT_FALSE(SaveData::Instance->Locked[1]);
    const auto file = nlohmann::json::parse(fileText(app.path("SavedGame.json")));
    EXPECT_FALSE(file["Locked"][1].get<bool>());
    // The stored digest has to match the data after the unlock. A digest taken before the lock
    // changed would not fit the saved file.
    EXPECT_EQ(file["hashOfSaveData"], SaveLoad::DigestOf(*SaveData::Instance));
    EXPECT_TRUE(logged(LogLevel::Info, "Level 2 Unlocked after Level completion"));
    EXPECT_TRUE(active("LoadingScreen"));
    eng.frame(0.25f);
    eng.frame(0.25f);
    EXPECT_EQ(controller().currentLevel, 2);
    EXPECT_TRUE(active("Level2"));
    EXPECT_EQ(controller().Game_Elements.InstructionText->text, "Level2 task 1");
}

TEST_F(Outcome, NextLevelWithNowhereToGoDoesNothing) {
    const struct {
        const char* name;
        int level;
        int playable;
        int records;
    } cases[] = {
        {"last playable level", 2, 2, 2},
        {"no record for the next level", 2, 6, 2},
        {"no lock entry for the next level", 18, 6, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        author = [&](engine::Engine& e, GameController& gc) {
            gc.PlayableLevels = c.playable;
            while (static_cast<int>(gc.Levels.size()) < c.records) gc.Levels.push_back(level(e, static_cast<int>(gc.Levels.size()) + 1));
        };
        GameController& gc = start(c.level);
        const std::vector<bool> locked = SaveData::Instance->Locked;
        gc.NextLevel();
        EXPECT_EQ(GameManager::Instance().CurrentLevel, c.level);
        EXPECT_EQ(SaveData::Instance->Locked, locked);
        EXPECT_FALSE(active("LoadingScreen"));
        eng.frame(0.25f);
        EXPECT_EQ(&controller(), &gc) << "no scene was loaded";
    }
}

TEST_F(Outcome, MainMenuShowsAnAdvertAndLeaves) {
    GameController& gc = start();
    gc.MainMenu();
    // Leaving requests an advert on the first press, unlike pausing and resuming, which need two.
    EXPECT_EQ(count(LogLevel::Info, kNoInterstitial), 1);
    EXPECT_TRUE(active("LoadingScreen"));
    eng.frame(0.25f);
    EXPECT_EQ(eng.activeSceneName(), "MainMenu");
    EXPECT_NE(obj("MenuRoot"), nullptr);
}

}  // namespace
}  // namespace session_tests

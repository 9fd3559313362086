#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "session/LevelRecords.h"
#include "session/Scenes.h"

namespace game {

// The gameplay scene's controller: sets the level up, runs the countdown, decides the outcome,
// computes rewards, and drives the end-of-level and pause buttons. One per gameplay scene, on
// the object tagged "GameController".
class GameController : public engine::Component {
    ENGINE_COMPONENT(GameController)
public:
    Scenes PreviousScene = Scenes::SplashScreen;
    Scenes NextScene = Scenes::SplashScreen;
    std::vector<Player_Attributes> Players;
    Game_Dialogues Game_Elements;
    SFX_Objects SFX_Elements;
    int PlayableLevels = 6;
    std::vector<Level_Data> Levels;
    bool ReasonBased = false;
    std::vector<GameOver> States;
    float GameWinDelay = 0.0f;
    float GameLooseDelay = 0.0f;

    // Debug values, shown in the editor; no operation reads them.
    int StartLevel = 1;
    int StartPlayer = 1;
    int ObjectivesLeft = 0;
    float LevelTime = 0.0f;

    // Run-time state.
    Ref<SceneObject> PlayerMain;
    Ref<SceneObject> AudioSource_Parent;
    Ref<SceneObject> FX_AudioSource;
    int currentLevel = 0;
    int currentPlayer = 0;
    int FinishCount = 0;
    bool isTimerEnabled = false;
    bool TimerPaused = false;
    int minutes = 0;
    int seconds = 0;
    std::string time;
    int reward = 0;
    int Rewardamount = 0;
    float TimePerct = 0.0f;

    // Paces adverts on pause and resume; one per process, kept across scene loads.
    static inline int counter = 0;

    void describe(engine::FieldVisitor& v) override;
    bool callAction(const std::string& method, const engine::ActionArg& arg) override;
    void start() override;

    // Level set-up.
    void InitializeGame();
    void InitializeLevel();
    void InitializeAudio(const std::string& name);
    void SpawnPlayers();
    void ActivateLevel();
    void ActivateFinishPoint();
    void ShowInstruction();
    void SetPlayerPosition(SceneObject* Player, SceneObject* Position);
    void SwitchPlayer(int PlayerIndex, bool isActive);
    void SwitchControls();
    void ActivatePlayer(int PlayerIndex);
    void DeactivatePlayer(int PlayerIndex, bool isActive);

    // Countdown, outcome, rewards and navigation.
    void GameTimer();
    void OnLevelCheck(int reasonIndex);
    void SetGameOverReason(int reasonIndex);
    void GiveRewards();
    int CalculateRewardAmount(int index);
    engine::Sequence OnLevelStatus();
    void UpdateLevel();
    void DisableAudio();
    void PauseGame();
    void ResumeGame();
    void RetryLevel();
    void NextLevel();
    void MainMenu();
    void ShowAds(int) {}

    // The record of the level being played, or null when Levels has none for it.
    Level_Data* currentLevelData();

private:
    void countAdvertPress();
};

}  // namespace game

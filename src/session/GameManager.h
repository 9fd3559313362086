#pragma once
#include <string>

namespace game {

class GameController;

// The session: everything that outlives a scene load. One per process, made on first access.
class GameManager {
public:
    static GameManager& Instance();
    // Starts the process's session afresh (tests).
    static void Reset();

    bool Initialized = false;
    int CurrentLevel = 1;
    int CurrentPlayer = 1;
    std::string GameStatus;
    int Objectives = 0;
    int SessionStatus = 0;
    int FPIndex = 0;
    int SPIndex = 0;

    // An objective is done: one fewer open (never below 0), then the controller's outcome check.
    void TaskComplete();
    // The level is lost (once); a second report only warns.
    void GameLoose(int reasonIndex);
    void SwitchPlayer(int index, bool active);
    void PauseTimer();
    void ResumeTimer();
    void UpdateInventory() {}

    // The controller of the running scene (on the object tagged "GameController"), or null.
    static GameController* FindController();

private:
    GameManager() = default;
};

// Display counter of the cross-promotion pacing; one per process.
class ShowManager {
public:
    static ShowManager& Instance();
    static void Reset();

    int counter = 0;

private:
    ShowManager() = default;
};

// The session start-up every screen runs when its scene starts, while the session is not yet
// initialised: a fresh default save record, loaded from (or written to) the save file.
void InitializeGame();

}  // namespace game

/*
 * Keeps the process-wide session state and passes gameplay events from it to the controller of the
 * running scene. Both singletons sit in function-local slots and are built on first access, so
 * their state outlasts scene loads, while the controller is looked up again by tag for every
 * forwarded call. Where an operation changes session fields as well, it does so before calling the
 * controller, which therefore sees the new values. With no controller present, the call ends in a
 * warning.
 */
#include "session/GameManager.h"

#include <memory>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "session/GameController.h"
#include "session/SaveData.h"

namespace game {

namespace {
// Reset empties the slot and the next Instance() call builds a new object, so a reference kept
// across a Reset dangles.
std::unique_ptr<GameManager>& gameManagerSlot() {
    static std::unique_ptr<GameManager> slot;
    return slot;
}
std::unique_ptr<ShowManager>& showManagerSlot() {
    static std::unique_ptr<ShowManager> slot;
    return slot;
}

// The controller, or null after a warning naming the operation that needed it.
GameController* controllerFor(const char* operation) {
    GameController* gc = GameManager::FindController();
    if (!gc)
        engine::Log::warning(std::string("GameManager.") + operation +
                             ": no GameController in the scene (object tagged \"GameController\")");
    return gc;
}
}  // namespace

GameManager& GameManager::Instance() {
    auto& slot = gameManagerSlot();
    if (!slot) slot.reset(new GameManager());
    return *slot;
}

void GameManager::Reset() { gameManagerSlot().reset(); }

GameController* GameManager::FindController() {
    engine::Engine* eng = engine::Engine::tryCurrent();
    if (!eng) return nullptr;
    engine::SceneObject* o = eng->findWithTag("GameController");
    return o ? o->getComponent<GameController>() : nullptr;
}

void GameManager::TaskComplete() {
    // With 1 open the count becomes 0; with 0 open, 0 - 1 fails the test and it stays 0. The
    // outcome check runs in both cases.
    if (Objectives - 1 >= 0) Objectives = Objectives - 1;
    if (GameController* gc = controllerFor("TaskComplete")) gc->OnLevelCheck(0);
}

void GameManager::GameLoose(int reasonIndex) {
    if (GameStatus != "Loose") {
        // Set before the controller is called, so a second report raised during OnLevelCheck lands
        // in the warning branch instead of running the check again.
        GameStatus = "Loose";
        if (GameController* gc = controllerFor("GameLoose")) gc->OnLevelCheck(reasonIndex);
    } else {
        engine::Log::warning("Game loose being called multiple times !");
    }
}

void GameManager::SwitchPlayer(int index, bool active) {
    if (GameController* gc = controllerFor("SwitchPlayer")) gc->SwitchPlayer(index, active);
}

void GameManager::PauseTimer() {
    if (GameController* gc = controllerFor("PauseTimer")) gc->TimerPaused = true;
}

void GameManager::ResumeTimer() {
    if (GameController* gc = controllerFor("ResumeTimer")) gc->TimerPaused = false;
}

ShowManager& ShowManager::Instance() {
    auto& slot = showManagerSlot();
    if (!slot) slot.reset(new ShowManager());
    return *slot;
}

void ShowManager::Reset() { showManagerSlot().reset(); }

void InitializeGame() {
    // The defaults go in first because LoadProgress only overwrites the members the file holds,
    // and writes this record out when there is no file.
    SaveData::Instance = std::make_shared<SaveData>();
    SaveLoad::LoadProgress();
    GameManager::Instance().Initialized = true;
}

}  // namespace game

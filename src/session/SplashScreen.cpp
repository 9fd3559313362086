/*
 * Sets up the session unless GameManager is already initialised, then waits in a coroutine before
 * loading NextScene.
 */
#include "session/SplashScreen.h"

#include "screens/ScreenSupport.h"
#include "session/GameManager.h"

namespace game {

void SplashScreen::describe(engine::FieldVisitor& v) {
    FIELD(v, NextScene);
    FIELD(v, WaitTime);
}

void SplashScreen::start() {
    // Comes first because the wait in StartGame runs on game time.
    resumeTimeAndAudio();
    if (!GameManager::Instance().Initialized) InitializeGame();
    startSequence(StartGame());
}

void SplashScreen::InitializeGame() { game::InitializeGame(); }

engine::Sequence SplashScreen::StartGame() {
    co_await engine::waitSeconds(WaitTime);
    loadScene(NextScene);
}

ENGINE_REGISTER_COMPONENT(SplashScreen)

}  // namespace game

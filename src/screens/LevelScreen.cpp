/*
 * Runs a level menu from the lock rule to the loaded scene. start() resets the screen and sets the
 * buttons, asking the subclass hooks about each one. PlayLevel() records the choice in GameManager
 * and starts LevelStart(), whose load handle update() polls to move the bar.
 */
#include "screens/LevelScreen.h"

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/UI.h"
#include "screens/ScreenSupport.h"
#include "session/AdManager.h"
#include "session/GameManager.h"

namespace game {

void LevelScreen::describe(engine::FieldVisitor& v) {
    FIELD(v, PreviousScene);
    FIELD(v, NextScene);
    FIELD(v, Locked);
    FIELD(v, PlayableLevels);
    FIELD(v, LoadingScreen);
    FIELD(v, FillBar);
    FIELD(v, LevelButtons);
}

bool LevelScreen::callAction(const std::string& method, const engine::ActionArg& arg) {
    if (method == "PlayLevel") { PlayLevel(arg.i); return true; }
    if (method == "BackBtn") { BackBtn(); return true; }
    if (method == "LevelsInit") { LevelsInit(); return true; }
    return false;
}

void LevelScreen::start() {
    FillBar->setValue(0.0f);
    resumeTimeAndAudio();
    LoadingScreen->setActive(false);
    if (!GameManager::Instance().Initialized) InitializeGame();
    LevelsInit();
}

void LevelScreen::update() {
    if (onAndroid() && engine::Input::keyDown(engine::KeyCode::Escape)) loadScene(PreviousScene);
    // Null until LevelStart() has begun a load.
    if (async_) showLoadProgress(*FillBar, *async_);
}

// The qualifier picks the free function; without it the method would call itself.
void LevelScreen::InitializeGame() { game::InitializeGame(); }

void LevelScreen::LevelsInit() {
    for (std::size_t i = 0; i < LevelButtons.size(); ++i) {
        const int index = static_cast<int>(i);
        // PlayableLevels caps both modes. The order matters: openBySave() is asked only in the
        // Locked mode and for indexes below the cap.
        const bool open = index < PlayableLevels && (!Locked || openBySave(index));
        LevelButtons[i]->interactable = open;
        buttonSet(index, open);
    }
}

void LevelScreen::PlayLevel(int level) {
    GameManager::Instance().CurrentLevel = level;
    GameManager::Instance().SessionStatus = 1;
    LoadingScreen->setActive(true);
    startSequence(LevelStart());
}

engine::Sequence LevelScreen::LevelStart() {
    if (showsInterstitial()) AdManager::ShowInterstitial();
    // Held in a member so that update() can read the progress while this sequence waits.
    async_ = engine::Engine::current().loadSceneAsync(sceneName(NextScene));
    LoadingScreen->setActive(true);
    while (!async_->isDone()) co_await engine::nextFrame();
}

void LevelScreen::BackBtn() { loadScene(PreviousScene); }

}  // namespace game

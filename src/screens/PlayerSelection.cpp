/*
 * Runs a carousel of selectable players around one index, current. Previous() and Next() move it,
 * and GetPlayerInfo() redraws everything that depends on it: model, stat bars, lock state and
 * arrows. PlayLevel() stores the choice in GameManager and starts the scene load, which update()
 * shows on the bar.
 */
#include "screens/PlayerSelection.h"

#include "platform/Engine.h"
#include "platform/UI.h"
#include "screens/ScreenSupport.h"
#include "session/GameManager.h"
#include "session/SaveData.h"

namespace game {

void PlayerAttributes::describe(engine::FieldVisitor& v) {
    FIELD(v, Name);
    FIELD(v, Info);
    FIELD(v, PlayerObject);
    FIELD(v, Speed);
    FIELD(v, Handling);
    FIELD(v, Acceleration);
    FIELD(v, Locked);
    FIELD(v, LevelRequired);
}

void Selection_Elements::describe(engine::FieldVisitor& v) {
    FIELD(v, LoadingScreen);
    FIELD(v, FillBar);
    FIELD(v, Speed_Bar);
    FIELD(v, Handling_Bar);
    FIELD(v, Acceleration_Bar);
    FIELD(v, InfoText);
    FIELD(v, PlayBtn);
    FIELD(v, NextBtn);
    FIELD(v, PrevBtn);
}

void PlayerSelection::describe(engine::FieldVisitor& v) {
    FIELD(v, PreviousScene);
    FIELD(v, NextScene);
    FIELD(v, Selection_UI);
    FIELD(v, Players);
    FIELD(v, current);
}

bool PlayerSelection::callAction(const std::string& method, const engine::ActionArg&) {
    if (method == "GetPlayerInfo") { GetPlayerInfo(); return true; }
    if (method == "Previous") { Previous(); return true; }
    if (method == "Next") { Next(); return true; }
    if (method == "PlayLevel") { PlayLevel(); return true; }
    if (method == "BackBtn") { BackBtn(); return true; }
    return false;
}

void PlayerSelection::start() {
    resumeTimeAndAudio();
    Selection_UI.FillBar->setValue(0.0f);
    Selection_UI.LoadingScreen->setActive(false);
    // Comes before GetPlayerInfo(), which reads the save.
    if (!GameManager::Instance().Initialized) InitializeGame();
    GetPlayerInfo();
}

void PlayerSelection::update() {
    // Null until LevelStart() has begun a load.
    if (async_) showLoadProgress(*Selection_UI.FillBar, *async_);
}

// The qualifier picks the free function; without it the method would call itself.
void PlayerSelection::InitializeGame() { game::InitializeGame(); }

void PlayerSelection::GetPlayerInfo() {
    for (std::size_t i = 0; i < Players.size(); ++i)
        Players[i].PlayerObject->setActive(static_cast<int>(i) == current);

    // A reference, because the lock state is written back to the entry below. An empty list or an
    // index out of range throws here.
    PlayerAttributes& shown = Players.at(static_cast<std::size_t>(current));
    // Stats are on a scale of 0 to 100 and the bars take a fraction, so 75 fills three quarters.
    Selection_UI.Speed_Bar->setFillAmount(static_cast<float>(shown.Speed) / 100.0f);
    Selection_UI.Handling_Bar->setFillAmount(static_cast<float>(shown.Handling) / 100.0f);
    Selection_UI.Acceleration_Bar->setFillAmount(static_cast<float>(shown.Acceleration) / 100.0f);

    // The lock is worked out anew from the save each time, overriding the stored Locked value. A
    // requirement of 5 locks at level 4 and opens at level 5.
    if (SaveData::Instance->Level < shown.LevelRequired) {
        shown.Locked = true;
        Selection_UI.InfoText->setText(shown.Info);
        Selection_UI.PlayBtn->interactable = false;
    } else {
        shown.Locked = false;
        Selection_UI.InfoText->setText("");
        Selection_UI.PlayBtn->interactable = true;
    }

    // Hides the arrow that would leave the list: of three entries, index 0 has no previous and
    // index 2 no next.
    Selection_UI.PrevBtn->setActive(current > 0);
    Selection_UI.NextBtn->setActive(current != static_cast<int>(Players.size()) - 1);
}

void PlayerSelection::Previous() {
    // There is no bounds check here or in Next(); both rely on the arrow being hidden at its end
    // of the list.
    --current;
    GetPlayerInfo();
}

void PlayerSelection::Next() {
    ++current;
    GetPlayerInfo();
}

void PlayerSelection::PlayLevel() {
    GameManager::Instance().SessionStatus = 1;
    // CurrentPlayer counts from 1, so the first entry is stored as 1, the value other screens
    // switch on.
    GameManager::Instance().CurrentPlayer = current + 1;
    startSequence(LevelStart());
}

engine::Sequence PlayerSelection::LevelStart() {
    // Held in a member so that update() can read the progress while this sequence waits.
    async_ = engine::Engine::current().loadSceneAsync(sceneName(NextScene));
    Selection_UI.LoadingScreen->setActive(true);
    while (!async_->isDone()) co_await engine::nextFrame();
}

void PlayerSelection::BackBtn() { loadScene(PreviousScene); }

ENGINE_REGISTER_COMPONENT(PlayerSelection)

}  // namespace game

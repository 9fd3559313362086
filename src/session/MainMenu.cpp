/*
 * Runs the main menu screen: start shows the banner, prepares the session if needed and hides both
 * panels, after which actions arrive by method name through callAction. Play shows an interstitial
 * and loads NextScene, and the link actions open addresses taken from outboundLinks. Resetting
 * progress replaces the shared SaveData record and the save file together.
 */
#include "session/MainMenu.h"

#include "engagement/OutboundLinks.h"
#include "platform/App.h"
#include "platform/Input.h"
#include "platform/SceneObject.h"
#include "screens/ScreenSupport.h"
#include "session/AdManager.h"
#include "session/GameManager.h"
#include "session/SaveData.h"

namespace game {

void MainMenu::describe(engine::FieldVisitor& v) {
    FIELD(v, NextScene);
    FIELD(v, HelpScreen);
    FIELD(v, ExitDialogue);
}

// Names must match exactly, including case, and false reports an unknown one. Only ShowAds reads
// the argument.
bool MainMenu::callAction(const std::string& method, const engine::ActionArg& arg) {
    if (method == "PlayBtn") { PlayBtn(); return true; }
    if (method == "Exit") { Exit(); return true; }
    if (method == "ResetSaveData") { ResetSaveData(); return true; }
    if (method == "MoreFunBtn") { MoreFunBtn(); return true; }
    if (method == "Privacy") { Privacy(); return true; }
    if (method == "Facebook") { Facebook(); return true; }
    if (method == "ShowRateUs") { ShowRateUs(); return true; }
    if (method == "RevokeGDPRConsent") { RevokeGDPRConsent(); return true; }
    if (method == "ShowAds") { ShowAds(arg.i); return true; }
    return false;
}

void MainMenu::start() {
    AdManager::ShowBanner(BannerAdPosition::TOP);
    resumeTimeAndAudio();
    // The flag lives in the session, so coming back to the menu keeps the record in memory instead
    // of loading the file again.
    if (!GameManager::Instance().Initialized) InitializeGame();
    InitializeUI();
}

void MainMenu::update() {
    if (onAndroid() && engine::Input::key(engine::KeyCode::Escape)) ExitDialogue->setActive(true);
}

// The qualifier is needed: a plain InitializeGame() here would name this method and recurse
// without end.
void MainMenu::InitializeGame() { game::InitializeGame(); }

void MainMenu::InitializeUI() {
    HelpScreen->setActive(false);
    ExitDialogue->setActive(false);
}

void MainMenu::PlayBtn() {
    AdManager::ShowInterstitial();
    loadScene(NextScene);
}

void MainMenu::Exit() { engine::app().quit(); }

void MainMenu::ResetSaveData() {
    SaveData::Instance = nullptr;
    // Deletion has to come before LoadProgress, which then finds no file and saves the fresh
    // defaults; with the file still there it would read the old progress back in.
    SaveLoad::DeleteProgress();
    SaveData::Instance = std::make_shared<SaveData>();
    SaveLoad::LoadProgress();
}

void MainMenu::MoreFunBtn() { engine::app().openLink(outboundLinks().moreFun); }
void MainMenu::Privacy() { engine::app().openLink(outboundLinks().privacy); }
void MainMenu::Facebook() { engine::app().openLink(outboundLinks().social); }

ENGINE_REGISTER_COMPONENT(MainMenu)

}  // namespace game

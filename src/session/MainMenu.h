#pragma once
#include <string>

#include "platform/Component.h"
#include "session/Scenes.h"

namespace game {

// The hub: play, help, an exit confirmation on the phone's back key, progress reset and the
// developer's outside pages.
class MainMenu : public engine::Component {
    ENGINE_COMPONENT(MainMenu)
public:
    Scenes NextScene = Scenes::SplashScreen;
    engine::Ref<engine::SceneObject> HelpScreen;
    engine::Ref<engine::SceneObject> ExitDialogue;

    void describe(engine::FieldVisitor& v) override;
    bool callAction(const std::string& method, const engine::ActionArg& arg) override;
    void start() override;
    void update() override;

    void InitializeGame();
    void InitializeUI();
    void PlayBtn();
    void Exit();
    // A new game: the save file goes back to the defaults; the session itself is untouched.
    void ResetSaveData();
    void MoreFunBtn();
    void Privacy();
    void Facebook();
    void ShowRateUs() {}
    void RevokeGDPRConsent() {}
    void ShowAds(int /*id*/) {}
};

}  // namespace game

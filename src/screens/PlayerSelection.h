#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Sequence.h"
#include "session/Scenes.h"

namespace engine {
class AsyncLoad;
class Button;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace game {

// One selectable bus, as authored on the bus selection screen.
struct PlayerAttributes {
    std::string Name;
    // Shown in the info label while this bus is locked.
    std::string Info;
    engine::Ref<engine::SceneObject> PlayerObject;
    int Speed = 0;
    int Handling = 0;
    int Acceleration = 0;
    // The lock rule's last result, written each time the bus is shown.
    bool Locked = false;
    // Locked while the saved progress level is below this.
    int LevelRequired = 0;

    void describe(engine::FieldVisitor& v);
};

// The bus selection screen's UI objects.
struct Selection_Elements {
    engine::Ref<engine::SceneObject> LoadingScreen;
    engine::Ref<engine::Slider> FillBar;
    engine::Ref<engine::Image> Speed_Bar;
    engine::Ref<engine::Image> Handling_Bar;
    engine::Ref<engine::Image> Acceleration_Bar;
    engine::Ref<engine::Text> InfoText;
    engine::Ref<engine::Button> PlayBtn;
    engine::Ref<engine::SceneObject> NextBtn;
    engine::Ref<engine::SceneObject> PrevBtn;

    void describe(engine::FieldVisitor& v);
};

// The bus selection screen: browse the buses (one per bus line, in line order), see their
// ratings and lock state, and start with an unlocked one, which fixes the session's bus line.
class PlayerSelection : public engine::Component {
    ENGINE_COMPONENT(PlayerSelection)
public:
    Scenes PreviousScene = Scenes::SplashScreen;
    Scenes NextScene = Scenes::SplashScreen;
    Selection_Elements Selection_UI;
    std::vector<PlayerAttributes> Players;
    int current = 0;

    void describe(engine::FieldVisitor& v) override;
    bool callAction(const std::string& method, const engine::ActionArg& arg) override;
    void start() override;
    void update() override;

    void GetPlayerInfo();
    void Previous();
    void Next();
    void PlayLevel();
    engine::Sequence LevelStart();
    void BackBtn();
    void InitializeGame();

    const std::shared_ptr<engine::AsyncLoad>& loadHandle() const { return async_; }

private:
    std::shared_ptr<engine::AsyncLoad> async_;
};

}  // namespace game

#include "vehicle/LineButton.h"

#include "platform/UI.h"
#include "session/GameManager.h"

namespace game {

void LineButton::start() {
    engine::Button* button = engine::require(getComponent<engine::Button>(), "Button");
    const int line = GameManager::Instance().CurrentPlayer;
    // The button may outlive this component: its listener then reports a null reference.
    engine::Ref<LineButton> self(this);
    // Three independent tests: exactly one handler for lines 1 to 3, none for any other value.
    if (line == 1) button->addListener([self] { self->handler(1); });
    if (line == 2) button->addListener([self] { self->handler(2); });
    if (line == 3) button->addListener([self] { self->handler(3); });
}

engine::Ref<engine::SceneObject>& RobotLineButton::robotOf(int line) {
    if (line == 1) return OfficRobot;
    if (line == 2) return SchoolRobot;
    return PassengerRobot;
}

}  // namespace game

/*
 * Steers the robot in flight from two on-screen axes by changing its transform directly, while
 * climbing and descending act on its rigidbody. start must run before the climb, descend and hold
 * actions, since it fetches the body they use.
 */
#include "vehicle/FlyControls.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/OnScreenInput.h"

namespace game {

ENGINE_REGISTER_COMPONENT(FlyControls)

namespace rc = engine::RigidbodyConstraints;

void FlyControls::start() {
    rb = getComponent<engine::Rigidbody>();
    rb->setUseGravity(false);
}

void FlyControls::fixedUpdate() {
    const float turn = engine::OnScreenInput::axis("Turn");
    const float move = engine::OnScreenInput::axis("Move");
    transform().translate(glm::vec3(0.0f, 0.0f, move * engine::Time::deltaTime() * speed));
    // Unlike the translation, the turn is not scaled by deltaTime, so its rate follows the number
    // of physics steps: a Turn of 1 adds 2 about y and 0.01 about z each step.
    transform().rotate(glm::vec3(0.0f, 2.0f * turn, turn * speedy));
}

void FlyControls::UpMove() {
    upforce = 1000.0f;
    rb->addRelativeForce(glm::vec3(0.0f, 1000.0f, 0.0f));
    // Axis 1 is y, the one OnButtonUp freezes.
    rb->setPositionLock(1, false);
}

void FlyControls::FlyUpDown() {
    upforce = -1000.0f;
    rb->addRelativeForce(glm::vec3(0.0f, -1000.0f, 0.0f));
    rb->setPositionLock(1, false);
    engine::Log::info("uppppp");
}

void FlyControls::OnButtonUp() { rb->setConstraints(rc::FreezePositionY | rc::FreezeRotation); }

bool FlyControls::callAction(const std::string& m, const engine::ActionArg&) {
    if (m == "UpMove") UpMove();
    else if (m == "FlyUpDown") FlyUpDown();
    else if (m == "OnButtonUp") OnButtonUp();
    else return false;
    return true;
}

}  // namespace game

/*
 * Reads both axes each physics step, then sets the animator's integers and moves the object. The
 * step ends early while the forward input is within inputdelay, so sideways input alone moves
 * nothing and the Shift keys are not looked at.
 */
#include "vehicle/playermovement.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Input.h"

namespace game {

ENGINE_REGISTER_COMPONENT(playermovement)

using engine::Input;
using engine::KeyCode;

void playermovement::start() {
    if (auto* body = getComponent<engine::Rigidbody>()) rb = body;
    forwardInput = 0.0f;
    anim = getComponent<engine::Animator>();
}

void playermovement::fixedUpdate() {
    forwardInput = Input::axis("Vertical");
    lrInput = Input::axis("Horizontal");
    if (std::fabs(forwardInput) <= inputdelay) return;
    if (forwardInput > inputdelay) anim->setInteger("Walk", 1);
    // Inputs between -inputdelay and 0 have already returned, so this means a real backward push.
    if (forwardInput < 0.0f) {
        anim->setInteger("Walk", -1);
        if (Input::key(KeyCode::RightShift)) anim->setInteger("Run", -2);
        if (Input::keyUp(KeyCode::RightShift)) anim->setInteger("Run", -1);
    }
    const float dt = engine::Time::deltaTime();
    transform().translate(glm::vec3(moveSpeed * lrInput * dt, 0.0f, moveSpeed * forwardInput * dt));
    if (Input::key(KeyCode::LeftShift)) anim->setInteger("Run", 2);
    if (Input::keyUp(KeyCode::LeftShift)) anim->setInteger("Run", 1);
    // Checked after LeftShift, so -2 wins while both keys are held.
    if (Input::key(KeyCode::RightShift)) anim->setInteger("Run", -2);
    if (Input::keyUp(KeyCode::RightShift)) anim->setInteger("Run", -1);
}

}  // namespace game

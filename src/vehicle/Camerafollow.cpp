/*
 * Records the camera's offset from the robot at start, then each physics step closes a fraction of
 * the remaining gap, smoothing times deltaTime, clamped against overshoot.
 */
#include "vehicle/Camerafollow.h"

#include "platform/Engine.h"
#include "platform/Mathf.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Camerafollow)

void Camerafollow::start() { offset = transform().position() - robot->transform().position(); }

void Camerafollow::fixedUpdate() {
    const glm::vec3 desired = robot->transform().position() + offset;
    transform().setPosition(engine::lerpClamped(transform().position(), desired, smoothing * engine::Time::deltaTime()));
}

}  // namespace game

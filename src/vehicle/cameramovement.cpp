/*
 * Takes the offset once in start(); each physics step then covers the fraction smoothing *
 * deltaTime of the gap left to target plus offset.
 */
#include "vehicle/cameramovement.h"

#include "platform/Engine.h"
#include "platform/Mathf.h"

namespace game {

ENGINE_REGISTER_COMPONENT(cameramovement)

void cameramovement::start() { offset = transform().position() - target->transform().position(); }

void cameramovement::fixedUpdate() {
    const glm::vec3 desired = target->transform().position() + offset;
    transform().setPosition(engine::lerpClamped(transform().position(), desired, smoothing * engine::Time::deltaTime()));
}

}  // namespace game

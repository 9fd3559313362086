/*
 * Samples the axis in the physics step and applies it per frame; at the default speed a reading of
 * 0.5 moves 2.5 units a second.
 */
#include "vehicle/BusMove.h"

#include "platform/Engine.h"
#include "platform/Input.h"

namespace game {

ENGINE_REGISTER_COMPONENT(BusMove)

void BusMove::fixedUpdate() { Rightinput = engine::Input::axis("Horizontal"); }

void BusMove::update() {
    if (Rightinput > inputdelay)
        transform().translate(glm::vec3(speed * Rightinput * engine::Time::deltaTime(), 0.0f, 0.0f));
}

}  // namespace game

/*
 * Deactivates an object tagged "passenger" when it collides with this one, after logging a trace
 * line; a collision without a scene object is ignored.
 */
#include "transport/PasengerCollision.h"

#include "platform/Collider.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PasengerCollision)

void PasengerCollision::onCollisionEnter(const engine::Collision& collision) {
    if (!collision.sceneObject || !collision.sceneObject->compareTag("passenger")) return;
    engine::Log::info("colider");
    collision.sceneObject->setActive(false);
}

}  // namespace game

/*
 * Deactivates any scene object tagged "passenger" that collides with this one; a contact without a
 * scene object is ignored.
 */
#include "transport/Colliderpassenger.h"

#include "platform/Collider.h"
#include "platform/SceneObject.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Colliderpassenger)

void Colliderpassenger::onCollisionEnter(const engine::Collision& collision) {
    if (collision.sceneObject && collision.sceneObject->compareTag("passenger")) collision.sceneObject->setActive(false);
}

}  // namespace game

/*
 * Reports a loss to GameManager when an object tagged "bus" or "Robot" enters this trigger volume;
 * other tags have no effect.
 */
#include "transport/Gameover.h"

#include "platform/Collider.h"
#include "platform/SceneObject.h"
#include "session/GameManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Gameover)

void Gameover::onTriggerEnter(engine::Collider& other) {
    const engine::SceneObject& o = other.sceneObject();
    if (o.compareTag("bus")) GameManager::Instance().GameLoose(0);
    if (o.compareTag("Robot")) GameManager::Instance().GameLoose(0);
}

}  // namespace game

/*
 * Gives a passenger that stays in the trigger a new destination and walk state, then reports the
 * task complete, repeating all three on each stay callback.
 */
#include "transport/Spawning.h"

#include "platform/Animator.h"
#include "platform/Collider.h"
#include "platform/NavMeshAgent.h"
#include "session/GameManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Spawning)

void sendRiderToGoal(engine::Collider& other, const engine::Ref<engine::SceneObject>& goal) {
    engine::SceneObject& rider = other.sceneObject();
    if (!rider.compareTag("passenger")) return;
    // The tag test above comes first, so only passengers need a NavMeshAgent and an Animator.
    engine::require(rider.getComponent<engine::NavMeshAgent>(), "NavMeshAgent")
        ->setDestination(goal->transform().position());
    engine::require(rider.getComponent<engine::Animator>(), "Animator")->setInteger("Walk", 1);
    GameManager::Instance().TaskComplete();
}

void Spawning::onTriggerStay(engine::Collider& other) { sendRiderToGoal(other, Obstacle); }

}  // namespace game

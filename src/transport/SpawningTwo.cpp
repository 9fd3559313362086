/*
 * Passes trigger stays to the shared sendRiderToGoal with this zone's own Obstacle.
 */
#include "transport/SpawningTwo.h"

#include "transport/Spawning.h"

namespace game {

ENGINE_REGISTER_COMPONENT(SpawningTwo)

void SpawningTwo::onTriggerStay(engine::Collider& other) { sendRiderToGoal(other, Obstacle); }

}  // namespace game

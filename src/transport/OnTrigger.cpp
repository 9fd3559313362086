/*
 * Makes its object follow the one tagged "player1" while that one is inside its trigger volume.
 * The player is looked up in awake, the trigger callbacks switch playerseen, and update takes one
 * step per frame while it is set.
 */
#include "transport/OnTrigger.h"

#include <glm/geometric.hpp>

#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "transport/Approach.h"

namespace game {

ENGINE_REGISTER_COMPONENT(OnTrigger)

void OnTrigger::awake() {
    player = sceneObject().engine().findWithTag("player1");
    playerseen = false;
}

void OnTrigger::onTriggerEnter(engine::Collider& other) {
    if (player && &other.sceneObject() == player.get()) engine::Log::info("triggerenter");
}

void OnTrigger::onTriggerStay(engine::Collider& other) {
    if (player && &other.sceneObject() == player.get()) playerseen = true;
}

void OnTrigger::onTriggerExit(engine::Collider& other) {
    if (player && &other.sceneObject() == player.get()) playerseen = false;
}

void OnTrigger::update() {
    // The flag turns true only after a null test of player, which the use of player below relies
    // on.
    if (!playerseen) return;
    const glm::vec3 target = player->transform().position();
    approachStep(transform(), target, moveseed, minDis);
    if (glm::distance(transform().position(), target) >= maxDis) engine::Log::info("maxdis");
}

}  // namespace game

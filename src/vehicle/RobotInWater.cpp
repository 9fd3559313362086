/*
 * Filters trigger entries by the "Robot" tag, so other colliders have no effect, and reports the
 * loss to GameManager.
 */
#include "vehicle/RobotInWater.h"

#include "platform/Collider.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "session/GameManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(RobotInWater)

void RobotInWater::onTriggerEnter(engine::Collider& other) {
    if (!other.sceneObject().compareTag("Robot")) return;
    GameManager::Instance().GameLoose(0);
    engine::Log::info("robot");
}

}  // namespace game

#pragma once
#include "platform/Component.h"

namespace game {

// On the water's trigger volume: a robot falling in loses the level.
class RobotInWater : public engine::Component {
    ENGINE_COMPONENT(RobotInWater)
public:
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game

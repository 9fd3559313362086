#pragma once
#include "platform/Component.h"

namespace game {

// A failure zone: the bus or the robot entering its trigger volume loses the level.
class Gameover : public engine::Component {
    ENGINE_COMPONENT(Gameover)
public:
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game

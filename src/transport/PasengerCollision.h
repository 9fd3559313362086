#pragma once
#include "platform/Component.h"

namespace game {

// Like Colliderpassenger, with a trace line for every rider it removes.
class PasengerCollision : public engine::Component {
    ENGINE_COMPONENT(PasengerCollision)
public:
    void onCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game

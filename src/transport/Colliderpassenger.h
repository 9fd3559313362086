#pragma once
#include "platform/Component.h"

namespace game {

// Removes (deactivates) any rider that runs into this object's solid volume.
class Colliderpassenger : public engine::Component {
    ENGINE_COMPONENT(Colliderpassenger)
public:
    void onCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game

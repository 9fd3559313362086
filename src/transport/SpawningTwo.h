#pragma once
#include "platform/Component.h"
#include "platform/SceneObject.h"

namespace game {

// A second rider goal zone, behaving exactly as Spawning (levels use both names).
class SpawningTwo : public engine::Component {
    ENGINE_COMPONENT(SpawningTwo)
public:
    engine::Ref<engine::SceneObject> Obstacle;

    void describe(engine::FieldVisitor& v) override { FIELD(v, Obstacle); }
    void onTriggerStay(engine::Collider& other) override;
};

}  // namespace game

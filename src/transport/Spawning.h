#pragma once
#include "platform/Component.h"
#include "platform/SceneObject.h"

namespace game {

// A rider goal zone: a rider staying in its trigger volume is sent on to `Obstacle` and the
// task is reported (every physics step while a rider stays; the task report is expected to
// switch the zone off with its objective).
class Spawning : public engine::Component {
    ENGINE_COMPONENT(Spawning)
public:
    engine::Ref<engine::SceneObject> Obstacle;

    void describe(engine::FieldVisitor& v) override { FIELD(v, Obstacle); }
    void onTriggerStay(engine::Collider& other) override;
};

// What both goal zones do with a volume that stays in them.
void sendRiderToGoal(engine::Collider& other, const engine::Ref<engine::SceneObject>& goal);

}  // namespace game

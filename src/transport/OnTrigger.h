#pragma once
#include "platform/Component.h"
#include "platform/SceneObject.h"

namespace game {

// The rider's approach toward the object tagged "player1": faster than passengermove and
// stepping in the same frame.
class OnTrigger : public engine::Component {
    ENGINE_COMPONENT(OnTrigger)
public:
    void awake() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    bool playerSeen() const { return playerseen; }

private:
    engine::Ref<engine::SceneObject> player;
    float moveseed = 4.0f;
    float maxDis = 3.0f;
    float minDis = 0.9f;
    bool playerseen = false;
};

}  // namespace game

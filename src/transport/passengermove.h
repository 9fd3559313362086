#pragma once
#include "platform/Component.h"
#include "platform/SceneObject.h"
#include "platform/Sequence.h"

namespace game {

// On a rider: while the bus is in trigger contact with the rider, the rider turns toward the
// bus and steps at it, one step per frame, each a frame after the frame that asked for it.
class passengermove : public engine::Component {
    ENGINE_COMPONENT(passengermove)
public:
    void awake() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    bool busSeen() const { return busseen; }

private:
    engine::Sequence StepTowardBus();

    engine::Ref<engine::SceneObject> bus;
    float moveseed = 1.0f;
    float minDis = 0.9f;
    bool busseen = false;
};

}  // namespace game

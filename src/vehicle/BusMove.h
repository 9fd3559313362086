#pragma once
#include "platform/Component.h"
#include "platform/Fields.h"

namespace game {

// Slides the object to its right under the engine's "Horizontal" axis (keyboard or game
// controller). Readings at or below the dead zone, leftward ones included, move nothing.
class BusMove : public engine::Component {
    ENGINE_COMPONENT(BusMove)
public:
    float inputdelay = 0.1f;
    float speed = 5.0f;
    float Rightinput = 0.0f;

    void describe(engine::FieldVisitor& v) override {
        FIELD(v, inputdelay);
        FIELD(v, speed);
        FIELD(v, Rightinput);
    }
    void fixedUpdate() override;
    void update() override;
};

}  // namespace game

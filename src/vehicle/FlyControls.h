#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Rigidbody.h"

namespace game {

// Flies the robot under the flight joystick (on-screen axes "Turn" and "Move"): every physics
// step it moves the robot along its own forward axis and yaws and rolls it, by placement, not
// by force. The climb and descend controls push it up or down and hold its altitude.
class FlyControls : public engine::Component {
    ENGINE_COMPONENT(FlyControls)
public:
    // Fixed by the code, not authored.
    float speed = 20.0f;
    engine::Ref<engine::Rigidbody> rb;
    float upforce = 0.0f;
    float speedy = 0.01f;

    void describe(engine::FieldVisitor& v) override {
        FIELD(v, rb);
        FIELD(v, upforce);
    }
    void start() override;
    void fixedUpdate() override;
    bool callAction(const std::string& method, const engine::ActionArg& arg) override;

    void UpMove();
    void FlyUpDown();
    void OnButtonUp();
};

}  // namespace game

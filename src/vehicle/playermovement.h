#pragma once
#include <glm/gtc/quaternion.hpp>

#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Rigidbody.h"
#include "platform/Sequence.h"

namespace game {

// Walks the object under the engine's "Vertical" and "Horizontal" axes (keyboard or game
// controller) in its own axes, and sets the animation parameters "Walk" and "Run"; the Shift
// keys choose running.
class playermovement : public engine::Component {
    ENGINE_COMPONENT(playermovement)
public:
    float inputdelay = 0.1f;
    float forwardvelocity = 10.0f;
    float turnvelocity = 100.0f;
    float lrvelocity = 50.0f;
    float moveSpeed = 1.0f;
    engine::Ref<engine::Animator> anim;
    float forwardInput = 0.0f;
    float turnInput = 0.0f;
    float lrInput = 0.0f;
    glm::quat targetrotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::AudioSource> walkclip;

    void describe(engine::FieldVisitor& v) override {
        FIELD(v, inputdelay);
        FIELD(v, forwardvelocity);
        FIELD(v, turnvelocity);
        FIELD(v, lrvelocity);
        FIELD(v, moveSpeed);
        FIELD(v, walkclip);
    }
    void start() override;
    void fixedUpdate() override;

private:
    engine::SequenceHandle routine_;
};

}  // namespace game

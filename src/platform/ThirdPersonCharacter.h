#pragma once
#include <glm/vec3.hpp>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace engine {

class Rigidbody;
class Animator;

// A walking character on a capsule rigid body. Move() takes the wanted direction in world axes
// (length up to 1): the character turns toward it, faster while walking than standing, and walks
// along its own facing; gravity and the ground are left to the body. It sets the animation
// parameters it owns, where the controller declares them: "Forward" and "Turn" (floats, -1..1)
// and "OnGround" (bool). Movement belongs to the character whether root motion is on or off.
class ThirdPersonCharacter : public Component {
    ENGINE_COMPONENT(ThirdPersonCharacter)
public:
    float moveSpeed = 4.0f;             // units per second at full input
    float stationaryTurnSpeed = 180.0f; // degrees per second
    float movingTurnSpeed = 360.0f;
    float groundCheckDistance = 0.3f;   // below the object's origin (its feet)

    void describe(FieldVisitor& v) override;

    // One physics step of walking.
    void Move(const glm::vec3& worldDirection);

    bool isGrounded() const { return grounded_; }
    float forwardAmount() const { return forward_; }
    float turnAmount() const { return turn_; }

private:
    void checkGround();
    void setAnimator();

    Rigidbody* body();
    Animator* animator();
    bool grounded_ = true;
    float forward_ = 0.0f;
    float turn_ = 0.0f;
};

}  // namespace engine

/*
 * Turns the on-screen axes into walking. Each fixed step the control builds a world direction from
 * the axes and the active camera and hands it to Move, which turns the object, probes the ground,
 * sets the body's horizontal velocity and last of all updates the animator. The turn comes before
 * the velocity because the character walks along its new facing.
 */
#include "platform/ThirdPersonCharacter.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/OnScreenInput.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "platform/ThirdPersonUserControl.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ThirdPersonCharacter)
ENGINE_REGISTER_COMPONENT(ThirdPersonUserControl)

void ThirdPersonCharacter::describe(FieldVisitor& v) {
    FIELD(v, moveSpeed);
    FIELD(v, stationaryTurnSpeed);
    FIELD(v, movingTurnSpeed);
    FIELD(v, groundCheckDistance);
}

Rigidbody* ThirdPersonCharacter::body() { return getComponent<Rigidbody>(); }
Animator* ThirdPersonCharacter::animator() { return getComponent<Animator>(); }

void ThirdPersonCharacter::Move(const glm::vec3& worldDirection) {
    glm::vec3 move(worldDirection.x, 0.0f, worldDirection.z);
    const float len = glm::length(move);
    // Only shortens: a diagonal of length 1.41 comes down to 1, while a half-pushed stick keeps
    // 0.5 and walks slower.
    if (len > 1.0f) move /= len;
    const glm::vec3 local = transform().inverseTransformDirection(move);
    // Radians from the object's +Z, positive toward its right: local (1, 0, 0) gives pi/2.
    turn_ = std::atan2(local.x, local.z);
    // Measured against the facing before this step's turn. A sideways wish gives 0, so the
    // character turns on the spot; a backward one is negative and adds no speed below.
    forward_ = local.z;
    if (glm::length(move) < 1e-4f) turn_ = 0.0f;

    const float dt = Time::deltaTime();
    const float turnSpeed = stationaryTurnSpeed + (movingTurnSpeed - stationaryTurnSpeed) * std::clamp(forward_, 0.0f, 1.0f);
    const float wanted = glm::degrees(turn_);
    // Limits the turn to the rate but takes a smaller remainder whole, so it doesn't overshoot. At
    // 180 degrees per second and dt 0.02, a step covers at most 3.6 degrees.
    const float step = std::clamp(wanted, -turnSpeed * dt, turnSpeed * dt);
    if (step != 0.0f) transform().rotate(glm::vec3(0.0f, step, 0.0f), true);

    checkGround();
    if (Rigidbody* rb = body()) {
        const glm::vec3 facing = transform().forward();
        glm::vec3 flat(facing.x, 0.0f, facing.z);
        if (glm::length(flat) > 1e-4f) flat = glm::normalize(flat);
        const float speed = moveSpeed * std::max(0.0f, forward_);
        const glm::vec3 v = rb->velocity();
        // Replaces the horizontal velocity outright but keeps v.y, so falling goes on undisturbed.
        rb->setVelocity(glm::vec3(flat.x * speed, v.y, flat.z * speed));
    }
    setAnimator();
}

void ThirdPersonCharacter::checkGround() {
    Physics& physics = sceneObject().engine().service<Physics>();
    // Starts slightly above the feet so that ground level with them is still crossed; the same 0.1
    // is added to the ray's length.
    const glm::vec3 origin = transform().position() + glm::vec3(0.0f, 0.1f, 0.0f);
    const Rigidbody* own = body();
    grounded_ = false;
    for (const RaycastHit& hit : physics.raycastAll(origin, glm::vec3(0, -1, 0), 0.1f + groundCheckDistance,
                                                    LayerMask::Everything, false)) {
        // Without the null test on own, a character lacking a body would match, and skip, hits
        // that have no body either.
        if (hit.collider && (hit.rigidbody() == own && own)) continue;
        if (hit.collider && hit.collider->sceneObject().isChildOf(&sceneObject())) continue;
        grounded_ = true;
        break;
    }
}

void ThirdPersonCharacter::setAnimator() {
    Animator* a = animator();
    if (!a) return;
    if (a->hasParameter("Forward", AnimatorParameterType::Float)) a->setFloat("Forward", forward_);
    // Scales -pi..pi to -1..1, so a right angle reads as 0.5.
    if (a->hasParameter("Turn", AnimatorParameterType::Float)) a->setFloat("Turn", turn_ / 3.14159265f);
    if (a->hasParameter("OnGround", AnimatorParameterType::Bool)) a->setBool("OnGround", grounded_);
}

void ThirdPersonUserControl::fixedUpdate() {
    ThirdPersonCharacter* character = require(getComponent<ThirdPersonCharacter>(), "ThirdPersonCharacter");
    const float h = OnScreenInput::axis("Horizontal");
    const float v = OnScreenInput::axis("Vertical");
    // World axes serve when no camera is active or it looks straight up or down.
    glm::vec3 forward(0, 0, 1), right(1, 0, 0);
    if (Camera* cam = Camera::active(sceneObject().engine())) {
        const glm::vec3 f = cam->transform().forward();
        glm::vec3 flat(f.x, 0.0f, f.z);
        if (glm::length(flat) > 1e-4f) {
            forward = glm::normalize(flat);
            // Right of a flat forward in the engine's axes (x right, y up, z forward).
            right = glm::vec3(forward.z, 0.0f, -forward.x);
        }
    }
    // Both axes at full give a length of 1.41; Move shortens its own copy, so lastMove() still
    // reports the longer vector.
    move_ = v * forward + h * right;
    character->Move(move_);
}

void ThirdPersonUserControl::onDisable() {
    move_ = glm::vec3(0.0f);
    // Stop walking; falling is left to the body.
    if (Rigidbody* rb = getComponent<Rigidbody>(); rb && getComponent<ThirdPersonCharacter>()) {
        const glm::vec3 vel = rb->velocity();
        rb->setVelocity(glm::vec3(0.0f, vel.y, 0.0f));
    }
}

}  // namespace engine

/*
 * Switches the robot between walking and flying. RobotFly and RobotDown are opposites: each swaps
 * the movement component and the on-screen controls at once, and starts a sequence that blends the
 * flight pose over the following moments. Both sequences work on the shared animweight, so a blend
 * continues from wherever the last one left it. The remaining methods place the robot or play its
 * sounds, and callAction exposes them to animation events and scene bindings.
 */
#include "vehicle/GroundFlyTransformation.h"

#include <cstdio>

#include "platform/CapsuleCollider.h"
#include "platform/Log.h"
#include "platform/ThirdPersonUserControl.h"
#include "vehicle/FlyControls.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GroundFlyTransformation)

using engine::Log;
using engine::require;

namespace {
// Axis numbers for the capsule: upright along y for walking, lying along z for flight.
constexpr int kCapsuleAlongY = 1;
constexpr int kCapsuleAlongZ = 2;
constexpr int kFlightPoseLayer = 1;

std::string weightLine(float w) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "animweight %g", static_cast<double>(w));
    return buf;
}
}  // namespace

void GroundFlyTransformation::describe(engine::FieldVisitor& v) {
    FIELD(v, animweight);
    FIELD(v, rb);
    FIELD(v, upforce);
    FIELD(v, joystikground);
    FIELD(v, joystikfly);
    FIELD(v, upbtn);
    FIELD(v, downbtn);
    FIELD(v, groundbtn);
    FIELD(v, flybtn);
    FIELD(v, T2B);
    FIELD(v, anim);
    FIELD(v, walk);
    FIELD(v, flysound);
    FIELD(v, robotland);
}

// RobotFly and RobotDown use these references without a check, so start has to run before either.
void GroundFlyTransformation::start() {
    rb = getComponent<engine::Rigidbody>();
    anim = getComponent<engine::Animator>();
}

void GroundFlyTransformation::RobotFly() {
    require(getComponent<engine::CapsuleCollider>(), "CapsuleCollider on the robot")->setDirection(kCapsuleAlongZ);
    // The call does not wait for the blend; the changes below apply while the pose is still
    // moving.
    blend_ = startSequence(Weight());
    anim->setBool("Idle", true);
    // Root motion is off in flight so that the animation does not move the robot while FlyControls
    // places it.
    anim->setApplyRootMotion(false);
    require(getComponent<engine::ThirdPersonUserControl>(), "ThirdPersonUserControl on the robot")->setEnabled(false);
    // Only one of the two movement components may be enabled, or both would drive the same
    // transform; RobotDown makes the opposite swap.
    require(getComponent<FlyControls>(), "FlyControls on the robot")->setEnabled(true);
    joystikground->setActive(false);
    joystikfly->setActive(true);
    upbtn->setActive(true);
    downbtn->setActive(true);
    flybtn->setActive(false);
    groundbtn->setActive(true);
    T2B->setActive(false);
}

void GroundFlyTransformation::RobotDown() {
    require(getComponent<engine::CapsuleCollider>(), "CapsuleCollider on the robot")->setDirection(kCapsuleAlongY);
    blend_ = startSequence(WeightDown());
    require(getComponent<engine::ThirdPersonUserControl>(), "ThirdPersonUserControl on the robot")->setEnabled(true);
    require(getComponent<FlyControls>(), "FlyControls on the robot")->setEnabled(false);
    joystikground->setActive(true);
    joystikfly->setActive(false);
    // The altitude hold in FlyControls may have frozen y; without this release gravity could not
    // bring the robot down.
    rb->setPositionLock(1, false);
    upbtn->setActive(false);
    downbtn->setActive(false);
    groundbtn->setActive(false);
    flybtn->setActive(true);
    T2B->setActive(true);
    // FlyControls turns gravity off when it starts, so landing has to turn it on again.
    rb->setUseGravity(true);
}

void GroundFlyTransformation::RobotPos() {
    SetTransformminusY(-30.0f);
    Log::info("uppppp");
}

// Despite the name nothing is subtracted: n becomes the world height and x and z are kept, so -30
// puts the robot at y = -30.
void GroundFlyTransformation::SetTransformminusY(float n) {
    const glm::vec3 p = transform().position();
    transform().setPosition({p.x, n, p.z});
}
void GroundFlyTransformation::SetTransformY(float n) { SetTransformminusY(n); }
void GroundFlyTransformation::SetTransformYRobotonground(float n) { SetTransformminusY(n); }

// This replaces the whole rotation, so the robot's heading is reset to zero as well.
void GroundFlyTransformation::SetRotationX() { transform().setEulerAngles({-50.0f, 0.0f, 0.0f}); }

void GroundFlyTransformation::Walk() { walk->play(); }
void GroundFlyTransformation::Nowalk() { walk->stop(); }
void GroundFlyTransformation::Flysound() { flysound->play(); }
void GroundFlyTransformation::NoFlysound() { flysound->stop(); }

// Adds 0.08 per step without a clamp: from 0, twelve steps give 0.96 and the thirteenth ends the
// loop at about 1.04.
engine::Sequence GroundFlyTransformation::Weight() {
    while (animweight < 1.0f) {
        co_await engine::waitSeconds(0.01);
        // Tested again because another blend may have changed animweight during the wait.
        if (animweight < 1.0f) {
            robotland->play();
            Log::info(weightLine(animweight));
            animweight += 0.08f;
            anim->setLayerWeight(kFlightPoseLayer, animweight);
        }
        if (animweight >= 1.0f) robotland->stop();
    }
}

// Slower than the way up: from about 1.04, steps of 0.05 every 0.1 seconds need 21 rounds, a
// little over two seconds, and end just below 0.
engine::Sequence GroundFlyTransformation::WeightDown() {
    while (animweight > 0.0f) {
        co_await engine::waitSeconds(0.1);
        if (animweight > 0.0f) {
            robotland->play();
            Log::info(weightLine(animweight));
            animweight += -0.05f;
            anim->setLayerWeight(kFlightPoseLayer, animweight);
        }
        // The sound is played again on each step, so it is stopped once the limit is reached.
        if (animweight <= 0.0f) robotland->stop();
    }
}

// Only the three placement names read the argument. "Weight" and "WeightDown" run the pose blend
// alone, without swapping controls or storing a handle in blend_.
bool GroundFlyTransformation::callAction(const std::string& m, const engine::ActionArg& arg) {
    if (m == "RobotFly") RobotFly();
    else if (m == "RobotDown") RobotDown();
    else if (m == "RobotPos") RobotPos();
    else if (m == "SetRotationX") SetRotationX();
    else if (m == "Walk") Walk();
    else if (m == "Nowalk") Nowalk();
    else if (m == "Flysound") Flysound();
    else if (m == "NoFlysound") NoFlysound();
    else if (m == "Weight") startSequence(Weight());
    else if (m == "WeightDown") startSequence(WeightDown());
    // Animation events reach the private placement operations by name as well.
    else if (m == "SetTransformminusY") SetTransformminusY(arg.f);
    else if (m == "SetTransformY") SetTransformY(arg.f);
    else if (m == "SetTransformYRobotonground") SetTransformYRobotonground(arg.f);
    else return false;
    return true;
}

}  // namespace game

/*
 * Spins an ObjectRotator by stepping an Engine in 0.02 s frames and checks the resulting rotation
 * and the angle it accumulates. The parameterised suite covers axis, speed and duration, and the
 * single tests cover wrapping and a time scale of zero.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/Engine.h"
#include "platform/Transform.h"
#include "screens/ObjectRotator.h"

using namespace engine;
using game::ObjectRotator;

namespace {

// Rotations are equal when the quaternions are (up to sign).
bool sameRotation(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 0.9999f; }

struct RotatorCase {
    ObjectRotator::Axis axis;
    float speed;
    float seconds;
    glm::vec3 expectedEuler;  // from a start of (10, 20, 30)
};

class ObjectRotatorSpins : public ::testing::TestWithParam<RotatorCase> {};

// The start angles are all different and nonzero, so losing or swapping one of the two untouched
// angles changes the final rotation.
TEST_P(ObjectRotatorSpins, TurnsAboutItsAxisAndKeepsTheOtherAngles) {
    const RotatorCase& c = GetParam();
    Engine eng;
    SceneObject* table = eng.create("Turntable");
    table->transform().setLocalEulerAngles({10.0f, 20.0f, 30.0f});
    auto* rotator = table->addComponent<ObjectRotator>();
    rotator->RotateAxis = c.axis;
    rotator->RotarSpeed = c.speed;
    // Adding 0.5 rounds to the nearest frame count; plain truncation could drop a frame when the
    // float division lands just below a whole number. One second gives 50 frames.
    const int frames = static_cast<int>(c.seconds / 0.02f + 0.5f);
    for (int i = 0; i < frames; ++i) eng.frame(0.02f);
    // Quaternions are compared because different Euler triples can describe the same rotation.
    EXPECT_TRUE(sameRotation(table->transform().localRotation(), eulerToQuat(c.expectedEuler)))
        << "euler now " << table->transform().localEulerAngles().x << ", " << table->transform().localEulerAngles().y
        << ", " << table->transform().localEulerAngles().z;
    // Both bounds are strict, so a full turn has to wrap: 90 degrees per second for 4 s is 360,
    // which must come back to about 0.
    EXPECT_GT(rotator->angle(), -360.0f);
    EXPECT_LT(rotator->angle(), 360.0f);
}

// The spun angle counts from zero and replaces the authored one: Y at 90 for 1 s ends at 90, not
// 20 + 90 = 110. The axis value 7 matches no enumerator and is expected to turn about X.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObjectRotatorSpins,
    ::testing::Values(RotatorCase{ObjectRotator::Axis::Y, 90.0f, 1.0f, {10.0f, 90.0f, 30.0f}},
                      RotatorCase{ObjectRotator::Axis::Y, 90.0f, 4.0f, {10.0f, 0.0f, 30.0f}},
                      RotatorCase{ObjectRotator::Axis::Y, -90.0f, 1.0f, {10.0f, -90.0f, 30.0f}},
                      RotatorCase{ObjectRotator::Axis::Z, 45.0f, 2.0f, {10.0f, 20.0f, 90.0f}},
                      RotatorCase{ObjectRotator::Axis::X, 30.0f, 1.0f, {30.0f, 20.0f, 30.0f}},
                      RotatorCase{static_cast<ObjectRotator::Axis>(7), 30.0f, 1.0f, {30.0f, 20.0f, 30.0f}}));

TEST(ObjectRotator, AngleWrapsWithTheSignOfTheSpin) {
    Engine eng;
    auto* rotator = eng.create("Turntable")->addComponent<ObjectRotator>();
    rotator->RotateAxis = ObjectRotator::Axis::Y;
    rotator->RotarSpeed = -90.0f;
    for (int i = 0; i < 250; ++i) eng.frame(0.02f);  // 5 s: -450 degrees
    // Wrapping keeps the sign: -450 + 360 = -90, not 270. The tolerance allows for rounding summed
    // over 250 steps.
    EXPECT_NEAR(rotator->angle(), -90.0f, 0.05f);
}

TEST(ObjectRotator, HoldsWhileTheGameIsFrozen) {
    Engine eng;
    auto* rotator = eng.create("Turntable")->addComponent<ObjectRotator>();
    rotator->RotateAxis = ObjectRotator::Axis::Y;
    rotator->RotarSpeed = 90.0f;
    eng.frame(0.02f);
    const float before = rotator->angle();
    // The frames below still pass 0.02 s each, so only the zero time scale can hold the angle.
    eng.setTimeScale(0.0f);
    for (int i = 0; i < 10; ++i) eng.frame(0.02f);
    EXPECT_FLOAT_EQ(rotator->angle(), before);
}

}  // namespace

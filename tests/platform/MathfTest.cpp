/*
 * Pins down the scalar, angle and rotation helpers with worked values. Angles are in degrees and
 * turns take the shorter way round, also across 0 and 360. Interpolation factors are clamped to
 * 0..1, and the damping functions are stepped frame by frame, with the caller holding the velocity
 * between calls.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/Mathf.h"

using namespace engine;

TEST(Mathf, ScalarHelpers) {
    // The got values are computed while the table is built. Mod takes its sign from the dividend,
    // so -7 mod 3 is -1, whereas Repeat wraps into the positive range: -30 + 360 = 330. A turn of
    // 190 is over half a circle and becomes 190 - 360 = -170.
    struct Case {
        const char* what;
        float got;
        float want;
    } cases[] = {
        {"Mod keeps the dividend's sign", Mathf::Mod(-7.0f, 3.0f), -1.0f},
        {"Mod with negative divisor", Mathf::Mod(7.0f, -3.0f), 1.0f},
        {"Mod fractional", Mathf::Mod(5.5f, 2.0f), 1.5f},
        {"Lerp inside", Mathf::Lerp(0.0f, 10.0f, 0.25f), 2.5f},
        {"Lerp clamps above 1", Mathf::Lerp(0.0f, 10.0f, 1.5f), 10.0f},
        {"Lerp clamps below 0", Mathf::Lerp(0.0f, 10.0f, -1.0f), 0.0f},
        {"Repeat wraps negatives", Mathf::Repeat(-30.0f, 360.0f), 330.0f},
        {"DeltaAngle across 0", Mathf::DeltaAngle(350.0f, 10.0f), 20.0f},
        {"DeltaAngle backwards across 0", Mathf::DeltaAngle(10.0f, 350.0f), -20.0f},
        {"DeltaAngle of 190 goes the other way", Mathf::DeltaAngle(0.0f, 190.0f), -170.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-5f) << c.what;
}

TEST(Mathf, VectorLerpClampsFactor) {
    EXPECT_EQ(lerpClamped(glm::vec3(0), glm::vec3(10, 20, 30), 3.0f), glm::vec3(10, 20, 30));
    EXPECT_EQ(lerpClamped(glm::vec3(0), glm::vec3(10, 20, 30), 0.1f), glm::vec3(1, 2, 3));
}

TEST(Mathf, SmoothDampAngleTakesTheShortWayWithoutOvershoot) {
    struct Case {
        float from, to, wantEnd;  // wantEnd is the unwrapped heading reached
    } cases[] = {{0.0f, 170.0f, 170.0f}, {0.0f, 190.0f, -170.0f}, {350.0f, 20.0f, 380.0f}};
    for (const Case& c : cases) {
        float angle = c.from, vel = 0.0f;
        // Multiplying by the sign lets the same two checks serve turns in both directions. The
        // angle is not wrapped: from 350 to 20 it climbs by 30 to 380.
        const float sign = c.wantEnd > c.from ? 1.0f : -1.0f;
        float atSmoothTime = 0.0f;
        for (int i = 1; i <= 100; ++i) {
            const float before = angle;
            angle = Mathf::SmoothDampAngle(angle, c.to, vel, 0.3f, 0.02f);
            ASSERT_GE((angle - before) * sign, -1e-4f) << "moves one way only, from " << c.from;
            ASSERT_LE((angle - c.wantEnd) * sign, 1e-3f) << "never passes the target, from " << c.from;
            // 15 steps of 0.02 s make 0.3 s, exactly the smoothing time.
            if (i == 15) atSmoothTime = angle;
        }
        // Critically damped: after one smoothing time about 40 % of the turn is left; after 2 s
        // practically none.
        const float left = std::fabs(c.wantEnd - atSmoothTime) / std::fabs(c.wantEnd - c.from);
        // A critically damped spring leaves (1 + x)e^-x of the way, and x is 2 after one smoothing
        // time: 3e^-2 = 0.406. The tolerance covers the finite steps.
        EXPECT_NEAR(left, 0.406f, 0.03f) << c.from << " -> " << c.to;
        EXPECT_NEAR(angle, c.wantEnd, 0.05f) << c.from << " -> " << c.to;
    }
}

TEST(Mathf, SmoothDampStandsStillInAPausedFrame) {
    float vel = 12.0f;
    // With no time passed, the velocity must come through unchanged too, so that motion resumes
    // after a pause. Dividing a zero change by a zero delta would give NaN, which would then stick
    // in the caller's velocity.
    EXPECT_EQ(Mathf::SmoothDampAngle(40.0f, 40.0f, vel, 0.3f, 0.0f), 40.0f);
    EXPECT_EQ(vel, 12.0f);
    vel = 0.0f;
    EXPECT_EQ(Mathf::SmoothDamp(5.0f, 9.0f, vel, 0.3f, 0.0f), 5.0f);
    EXPECT_FALSE(std::isnan(vel));
}

TEST(Mathf, RotationInterpolationIsNormalisedShortAndClamped) {
    // glm's constructor takes w first, so this is the identity rotation.
    const glm::quat a(1, 0, 0, 0);
    const glm::quat b = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    const glm::quat half = nlerpClamped(a, b, 0.5f);
    EXPECT_NEAR(glm::length(half), 1.0f, 1e-6f);
    EXPECT_NEAR(glm::degrees(glm::angle(half)), 45.0f, 1e-3f);
    // A quaternion and its negative are the same rotation, so a dot product of 1 or -1 counts as
    // equal.
    EXPECT_NEAR(std::fabs(glm::dot(nlerpClamped(a, b, 7.0f), b)), 1.0f, 1e-6f);
    // The same rotation written with the opposite sign still interpolates the short way.
    const glm::quat viaNegated = nlerpClamped(a, -b, 0.5f);
    // Without the sign correction the result would turn 135 degrees the other way, and this dot
    // product would be 0.
    EXPECT_NEAR(std::fabs(glm::dot(viaNegated, half)), 1.0f, 1e-6f);
}

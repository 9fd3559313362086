/*
 * Supplies stateless helpers for clamping, wrapping, interpolation and damped motion. The angle
 * versions reduce the turn to its shorter way round first and then use the plain scalar code.
 */
#include "platform/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace Mathf {

float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float Mod(float a, float b) { return std::fmod(a, b); }

// Repeat(-30, 360) takes floor(-30 / 360) = -1 and gives 330. The clamp catches rounding that
// lands just outside the range.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20.
    // Exactly 180 stays positive.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    // A paused frame must not move the value, and must not turn the state into 0/0.
    if (!(deltaTime > 0.0f)) return current;
    // Keeps the division below finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) and stays between 0 and 1 for positive x, so long frames do not blow
    // up.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // With the distance limited, the step aims at a nearer, temporary target, which caps the
    // speed.
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // No overshoot past the original target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        // Rising from 0 to 10, an output of 10.2 is set back to 10 and the velocity becomes 0.
        output = originalTarget;
        velocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed) {
    // From 350 to 10 the target becomes 370, so the result may pass 360.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

}  // namespace Mathf

glm::vec3 lerpClamped(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}

glm::quat nlerpClamped(const glm::quat& a, const glm::quat& b, float t) {
    t = Mathf::Clamp01(t);
    glm::quat to = b;
    // q and -q are the same rotation; flipping the sign picks the shorter arc.
    if (glm::dot(a, b) < 0.0f) to = -b;
    glm::quat r(a.w + (to.w - a.w) * t, a.x + (to.x - a.x) * t, a.y + (to.y - a.y) * t, a.z + (to.z - a.z) * t);
    const float len = glm::length(r);
    if (len < 1e-8f) return b;
    return r / len;
}

}  // namespace engine

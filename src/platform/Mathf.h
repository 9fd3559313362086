#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Scalar, vector and rotation helpers in the engine's conventions (angles in degrees).
namespace Mathf {

inline constexpr float Infinity = 3.402823466e+38f;

float Clamp(float value, float min, float max);
float Clamp01(float value);
// Interpolation with the factor clamped to 0..1.
float Lerp(float a, float b, float t);
// Floating-point remainder with the sign of the dividend (like fmod): Mod(-7, 3) == -1.
float Mod(float a, float b);
// Wraps t into 0..length (never negative).
float Repeat(float t, float length);
// The signed difference target - current in degrees, in -180..180: the shorter way round.
float DeltaAngle(float current, float target);

// Critically damped smoothing toward `target` over about `smoothTime` seconds. `velocity` is
// the caller's state between calls. A step of 0 seconds changes neither value nor state.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = Infinity);
// The same for angles in degrees, taking the shorter way around the circle. The result is
// not wrapped: it lies within 180 degrees of `current`'s continuation toward `target`.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed = Infinity);

}  // namespace Mathf

// Vector interpolation with the factor clamped to 0..1.
glm::vec3 lerpClamped(const glm::vec3& a, const glm::vec3& b, float t);
// Normalised rotation interpolation along the shorter arc, factor clamped to 0..1.
glm::quat nlerpClamped(const glm::quat& a, const glm::quat& b, float t);

}  // namespace engine

#pragma once
#include <string>

#include <glm/vec3.hpp>

namespace engine {
class Transform;
struct ActionArg;
}

namespace game {

// One step of `self` toward `target`: turn about the vertical to face the target's horizontal
// position, then, unless already nearer than `minDistance`, walk `speed` x frame time along
// the new forward direction.
void approachStep(engine::Transform& self, const glm::vec3& target, float speed, float minDistance);

// Sets the object's world height to exactly `y`, keeping its horizontal position.
void setWorldHeight(engine::Transform& t, float y);

// A number as the game's trace lines print it (shortest form, at most 7 significant digits).
std::string traceNumber(float value);

// The number an authored call passes (a float, or an int where the scene gave a whole number).
float actionNumber(const engine::ActionArg& arg);

}  // namespace game

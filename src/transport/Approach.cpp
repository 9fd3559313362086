/*
 * Small helpers for stepping an object toward a point, fixing its height, and reading or printing
 * numbers.
 */
#include "transport/Approach.h"

#include <cstdio>

#include <glm/geometric.hpp>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Transform.h"

namespace game {

void approachStep(engine::Transform& self, const glm::vec3& target, float speed, float minDistance) {
    const glm::vec3 here = self.position();
    // The target is taken at this object's own height, so the turn stays level.
    self.lookAt(glm::vec3(target.x, here.y, target.z));
    // The distance is three-dimensional, so a height difference counts toward minDistance too.
    if (glm::distance(here, target) >= minDistance)
        self.translate(glm::vec3(0.0f, 0.0f, speed * engine::Time::deltaTime()));
}

void setWorldHeight(engine::Transform& t, float y) {
    glm::vec3 p = t.position();
    p.y = y;
    t.setPosition(p);
}

std::string traceNumber(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    return buf;
}

float actionNumber(const engine::ActionArg& arg) {
    return arg.kind == engine::ActionArg::Kind::Int ? static_cast<float>(arg.i) : arg.f;
}

}  // namespace game

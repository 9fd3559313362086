#pragma once
// Pieces the level benchmarks share: a bus that laps the square of streets from -46 to 54,
// and static or trigger boxes.
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "platform/BoxCollider.h"
#include "platform/Engine.h"
#include "platform/Rigidbody.h"

namespace bench_level {

// Drives a square lap along the streets by setting the bus's velocity every fixed step.
class LapDriver : public engine::Component {
    ENGINE_COMPONENT(LapDriver)
public:
    engine::Rigidbody* rb = nullptr;
    int next = 0;
    static constexpr float kLo = -46.0f, kHi = 54.0f;
    static glm::vec3 corner(int i) {
        const float xs[4] = {kHi, kHi, kLo, kLo}, zs[4] = {kLo, kHi, kHi, kLo};
        return {xs[i & 3], 0.0f, zs[i & 3]};
    }
    void fixedUpdate() override {
        if (!rb) rb = getComponent<engine::Rigidbody>();
        glm::vec3 to = corner(next) - transform().position();
        to.y = 0.0f;
        if (glm::length(to) < 2.0f) ++next;
        const glm::vec3 v = glm::normalize(to) * 10.0f;
        rb->setVelocity({v.x, rb->velocity().y, v.z});
    }
};

inline engine::SceneObject* box(engine::Engine& eng, const std::string& name, glm::vec3 pos, glm::vec3 size,
                                bool trigger = false) {
    engine::SceneObject* o = eng.create(name);
    o->transform().setPosition(pos);
    auto* b = o->addComponent<engine::BoxCollider>();
    b->setSize(size);
    b->setIsTrigger(trigger);
    return o;
}

}  // namespace bench_level

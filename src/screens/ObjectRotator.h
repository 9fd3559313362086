#pragma once
#include <glm/vec3.hpp>

#include "platform/Component.h"

namespace game {

// A turntable: spins its object about one local axis, keeping the other two angles it had when
// its scene started.
class ObjectRotator : public engine::Component {
    ENGINE_COMPONENT(ObjectRotator)
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    Axis RotateAxis = Axis::X;
    // Degrees per second; negative spins the other way.
    float RotarSpeed = 0.0f;

    void describe(engine::FieldVisitor& v) override;
    void start() override;
    void update() override;

    float angle() const { return rotateDegree; }

private:
    float rotateDegree = 0.0f;
    glm::vec3 OriginalRotate{0.0f};
};

}  // namespace game

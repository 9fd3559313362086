#pragma once
#include "platform/Collider.h"

namespace engine {

// A capsule: `height` is the whole length including both caps, along the local axis chosen by
// `direction` (0 x, 1 y, 2 z). The axis can be switched at run time.
class CapsuleCollider : public Collider {
    ENGINE_COMPONENT(CapsuleCollider)
public:
    void describe(FieldVisitor& v) override;
    ColliderShape shape() const override { return ColliderShape::Capsule; }

    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; }
    // 0 x, 1 y, 2 z; other values are ignored.
    void setDirection(int axis);

protected:
    glm::vec3 localHalfExtents() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine

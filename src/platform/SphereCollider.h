/*
 * A ball-shaped collider described by a single radius, which doubles as its half extent on all
 * three axes when local bounds are wanted.
 */
#pragma once
#include "platform/Collider.h"

namespace engine {

class SphereCollider : public Collider {
    ENGINE_COMPONENT(SphereCollider)
public:
    void describe(FieldVisitor& v) override;
    ColliderShape shape() const override { return ColliderShape::Sphere; }

    float radius() const { return radius_; }
    void setRadius(float r);

protected:
    glm::vec3 localHalfExtents() const override { return glm::vec3(radius_); }

private:
    float radius_ = 0.5f;
};

}  // namespace engine

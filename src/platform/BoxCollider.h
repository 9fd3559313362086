/*
 * A box volume stored as full edge lengths; half of them feed the shared bounds code, and
 * setSize() tells physics about a resize.
 */
#pragma once
#include "platform/Collider.h"

namespace engine {

class BoxCollider : public Collider {
    ENGINE_COMPONENT(BoxCollider)
public:
    void describe(FieldVisitor& v) override;
    ColliderShape shape() const override { return ColliderShape::Box; }

    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& s);

protected:
    glm::vec3 localHalfExtents() const override { return size_ * 0.5f; }

private:
    glm::vec3 size_{1.0f};
};

}  // namespace engine

/*
 * Holds the editable shape data of the colliders and keeps the physics service in step with it.
 * Enabling registers a volume and disabling removes it; in between, setters call shapeChanged(),
 * which reaches physics only while the volume is registered. bounds() works from the transform and
 * the shape's own numbers, so it needs no physics state.
 */
#include "platform/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/BoxCollider.h"
#include "platform/CapsuleCollider.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "platform/SceneObject.h"
#include "platform/SphereCollider.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(BoxCollider)
ENGINE_REGISTER_COMPONENT(SphereCollider)
ENGINE_REGISTER_COMPONENT(CapsuleCollider)

void Collider::describe(FieldVisitor& v) {
    field(v, "isTrigger", isTrigger_);
    field(v, "center", center_);
}

void Collider::setIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(const glm::vec3& c) {
    center_ = c;
    shapeChanged();
}

void Collider::shapeChanged() {
    // state_ is null outside registration; an edit made then is just stored.
    if (state_) sceneObject().engine().service<Physics>().colliderChanged(*this);
}

void Collider::onEnable() { sceneObject().engine().service<Physics>().addCollider(*this); }

void Collider::onDisable() {
    // The service may be absent, and then there is nothing to unregister from.
    if (Physics* p = sceneObject().engine().findService<Physics>()) p->removeCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // A body that is not live is passed over, and the walk goes on from there up to the parent.
    for (const SceneObject* o = &sceneObject(); o; o = o->parent())
        if (Rigidbody* rb = o->getComponent<Rigidbody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

glm::vec3 Collider::worldCenter() const { return transform().transformPoint(center_); }
glm::quat Collider::worldRotation() const { return transform().rotation(); }

Bounds Collider::bounds() const {
    const Transform& t = transform();
    const glm::vec3 scale = glm::abs(t.lossyScale());
    const glm::mat3 r = glm::mat3_cast(t.rotation());
    const glm::vec3 c = t.transformPoint(center_);
    glm::vec3 ext(0.0f);
    switch (shape()) {
    case ColliderShape::Box: {
        const glm::vec3 h = localHalfExtents() * scale;
        // Adding the absolute rotated axes, scaled by their half lengths, gives the tightest world
        // box: half extents (1, 2, 1) turned 90 degrees about z become (2, 1, 1).
        for (int i = 0; i < 3; ++i) ext += glm::abs(r[i]) * h[i];
        break;
    }
    case ColliderShape::Sphere: {
        // Uneven scale does not flatten a sphere; the largest factor wins, so radius 0.5 at scale
        // (1, 3, 2) reaches 1.5.
        ext = glm::vec3(localHalfExtents().x * std::max({scale.x, scale.y, scale.z}));
        break;
    }
    case ColliderShape::Capsule: {
        const auto& cap = static_cast<const CapsuleCollider&>(*this);
        const int a = cap.direction();
        // The two axes across the capsule, by wrapping: a = 1 gives b = 2 and d = 0.
        const int b = (a + 1) % 3, d = (a + 2) % 3;
        const float radius = cap.radius() * std::max(scale[b], scale[d]);
        // Half the straight part between the cap centres: height 2 and radius 0.5 at scale 1 give
        // 0.5. A capsule shorter than its diameter gives 0 and is treated as a sphere.
        const float half = std::max(cap.height() * scale[a] * 0.5f - radius, 0.0f);
        ext = glm::abs(r[a]) * half + glm::vec3(radius);
        break;
    }
    }
    return {c - ext, c + ext};
}

void BoxCollider::describe(FieldVisitor& v) {
    Collider::describe(v);
    field(v, "size", size_);
}

void BoxCollider::setSize(const glm::vec3& s) {
    size_ = s;
    shapeChanged();
}

void SphereCollider::describe(FieldVisitor& v) {
    Collider::describe(v);
    field(v, "radius", radius_);
}

void SphereCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::describe(FieldVisitor& v) {
    Collider::describe(v);
    field(v, "radius", radius_);
    field(v, "height", height_);
    field(v, "direction", direction_);
}

void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    // direction_ indexes vectors, so a value outside 0..2 must not be stored.
    if (axis < 0 || axis > 2 || axis == direction_) return;
    direction_ = axis;
    shapeChanged();
}

glm::vec3 CapsuleCollider::localHalfExtents() const {
    glm::vec3 h(radius_);
    h[direction_] = std::max(height_ * 0.5f, radius_);
    return h;
}

}  // namespace engine

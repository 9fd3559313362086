#pragma once
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/Component.h"

namespace engine {

class Rigidbody;
class Physics;
struct ColliderState;

// An axis-aligned box in world space.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }
    // Points on the faces count as inside.
    bool contains(const glm::vec3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    bool intersects(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
               max.z >= o.min.z;
    }
    static Bounds fromCenterSize(const glm::vec3& center, const glm::vec3& size) {
        return {center - size * 0.5f, center + size * 0.5f};
    }
};

struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // points from the other volume towards this one
    float separation = 0.0f; // negative while the volumes overlap
};

// What onCollisionEnter receives: the other side of the contact. Valid for the call only.
struct Collision {
    Collider* collider = nullptr;         // the other volume
    Collider* thisCollider = nullptr;     // this side's volume
    Rigidbody* rigidbody = nullptr;       // the other volume's rigid body, or null for static geometry
    SceneObject* sceneObject = nullptr;   // the other rigid body's object, or the other volume's own object
    glm::vec3 relativeVelocity{0.0f};     // this side's velocity minus the other's, at the first contact
    std::vector<ContactPoint> contacts;
};

enum class ColliderShape { Box, Capsule, Sphere };

// A collision volume. Without a rigid body on its object or above it, it is static geometry;
// otherwise it belongs to the nearest rigid body up the hierarchy and moves with it.
// A trigger volume overlaps instead of colliding and reports enter / stay / exit.
class Collider : public Component {
public:
    void describe(FieldVisitor& v) override;

    bool isTrigger() const { return isTrigger_; }
    // Switchable at run time; pairs that were overlapping as a trigger report exit.
    void setIsTrigger(bool trigger);
    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& c);

    virtual ColliderShape shape() const = 0;
    // World-space bounding box of the volume, computed from its shape and its object's
    // placement (also while the volume is disabled).
    Bounds bounds() const;
    // The nearest enabled rigid body on this object or above it, or null.
    Rigidbody* attachedRigidbody() const;

    // World placement of the volume's centre (object placement with `center` applied) and the
    // object's world scale; used by the physics and navigation services.
    glm::vec3 worldCenter() const;
    glm::quat worldRotation() const;

    void onEnable() override;
    void onDisable() override;

protected:
    // A size, axis or centre changed: the physics service rebuilds the shape.
    void shapeChanged();
    // Half extents along the local axes, before scale, around `center`.
    virtual glm::vec3 localHalfExtents() const = 0;

private:
    friend class Physics;
    bool isTrigger_ = false;
    glm::vec3 center_{0.0f};
    ColliderState* state_ = nullptr;  // owned by the physics service while registered
};

}  // namespace engine

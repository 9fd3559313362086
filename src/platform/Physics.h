#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/Rigidbody.h"

class btDiscreteDynamicsWorld;
class btRigidBody;

namespace engine {

// Layer masks: bit n stands for layer n (SceneObject::layer(), 0..31).
namespace LayerMask {
constexpr int Everything = -1;
constexpr int Nothing = 0;
constexpr int of(int layer) { return layer >= 0 && layer < 32 ? int(1u << layer) : 0; }
}  // namespace LayerMask

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
};

// The physics world (Bullet). Volumes and rigid bodies register themselves while they are
// enabled on active objects. Every fixed step: code moves of transforms are pushed to the
// bodies, the world steps, dynamic bodies write their placement back, then trigger and
// collision reports go to the components of both objects (and of the rigid body's object
// when the volume sits on a child):
//   - onTriggerEnter / onTriggerStay / onTriggerExit for a trigger volume and another volume
//     where at least one side has a rigid body (kinematic ones too). Stay comes every step for
//     every overlapping pair, the entering step included (after its enter). Exit also comes
//     when a volume is disabled, removed, switched to solid, or its object is deactivated.
//   - onCollisionEnter when two solid volumes begin to touch (one side dynamic).
// Reports go to every component of an active object, enabled or not, as hooks of the hit
// object may enable behaviours in response.
class Physics : public WorldService {
public:
    explicit Physics(Engine& engine);
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // The physics of the running engine.
    static Physics& current();

    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& g);

    // The closest volume along the ray within maxDistance whose object's layer is in layerMask.
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = LayerMask::Everything,
                 bool hitTriggers = true);
    bool raycast(const glm::vec3& origin, const glm::vec3& direction,
                 float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = LayerMask::Everything,
                 bool hitTriggers = true);
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance = std::numeric_limits<float>::infinity(),
                                       int layerMask = LayerMask::Everything, bool hitTriggers = true);

    // Pushes code moves of transforms to the world now (queries do it themselves).
    void syncTransforms();

    // Time spent in the last steps, split for profiling.
    struct Stats {
        std::uint64_t steps = 0;
        double syncSeconds = 0.0;       // transforms to bodies, shape rebuilds, forces
        double stepSeconds = 0.0;       // Bullet's own step
        double writeBackSeconds = 0.0;  // dynamic bodies' placement back to their transforms
        double reportSeconds = 0.0;     // touching pairs gathered, trigger and contact hooks called
    };
    const Stats& stats() const { return stats_; }
    void resetStats() { stats_ = {}; }
    // Bullet itself, for engine parts that add their own actions (the raycast vehicle). The body
    // of a Rigidbody exists while it is enabled on an active object; it is the same Bullet object
    // across kinematic, mass and shape changes, and a new one after the component is re-enabled.
    btDiscreteDynamicsWorld& bulletWorld();
    btRigidBody* bulletBody(Rigidbody& b);

    // Registered counts, for tests and tools.
    std::size_t colliderCount() const;
    std::size_t bodyCount() const;

    // WorldService
    void fixedStep(float dt) override;
    void componentDestroyed(Component& c) override;

    // Called by the components.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderChanged(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);
    void bodyChanged(Rigidbody& b);
    void applyVelocity(Rigidbody& b);
    glm::vec3 bodyPosition(const Rigidbody& b) const;
    glm::quat bodyRotation(const Rigidbody& b) const;
    bool bodySleeping(const Rigidbody& b) const;
    void wakeBody(Rigidbody& b);

private:
    struct Impl;
    struct RayFilter;
    std::unique_ptr<Impl> impl_;
    Stats stats_;
};

}  // namespace engine

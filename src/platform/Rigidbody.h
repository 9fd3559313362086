#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/Component.h"

namespace engine {

struct BodyState;
class Physics;

enum class ForceMode {
    Force,           // continuous, mass-dependent: applied over the next physics step
    Acceleration,    // continuous, mass-independent
    Impulse,         // instant, mass-dependent
    VelocityChange,  // instant, mass-independent
};

// Locks of a rigid body, a bit set over the world axes.
namespace RigidbodyConstraints {
constexpr int None = 0;
constexpr int FreezePositionX = 1 << 1;
constexpr int FreezePositionY = 1 << 2;
constexpr int FreezePositionZ = 1 << 3;
constexpr int FreezeRotationX = 1 << 4;
constexpr int FreezeRotationY = 1 << 5;
constexpr int FreezeRotationZ = 1 << 6;
constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

// A simulated body. The volumes on its object and on child objects (down to the next rigid
// body) form its shape. A dynamic body is moved by the simulation and writes its placement
// back to its transform after every physics step; a kinematic body follows its transform
// (moving the transform by code teleports it; movePosition / moveRotation sweep it, pushing
// dynamic bodies). While a navigation agent on the same object is enabled, the agent moves the
// object and the body acts as kinematic.
class Rigidbody : public Component {
    ENGINE_COMPONENT(Rigidbody)
public:
    void describe(FieldVisitor& v) override;

    float mass() const { return mass_; }
    void setMass(float m);
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool on);

    int constraints() const { return constraints_; }
    void setConstraints(int locks);
    // axis: 0 x, 1 y, 2 z (world axes).
    void setPositionLock(int axis, bool locked);
    void setRotationLock(int axis, bool locked);
    bool positionLocked(int axis) const;
    bool rotationLocked(int axis) const;

    // World velocity (units per second) and angular velocity (radians per second).
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& w);

    // Forces in world axes, and in the body's own axes (relative).
    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    // For kinematic bodies: moves to the target during the next physics step.
    void movePosition(const glm::vec3& p);
    void moveRotation(const glm::quat& q);

    glm::vec3 position() const;
    glm::quat rotation() const;
    bool isSleeping() const;
    void wakeUp();

    // True while the simulation treats the body as kinematic (flag set, or an agent drives it).
    bool actsKinematic() const { return isKinematic_ || agentDriven_; }

    void onEnable() override;
    void onDisable() override;

    // Called by the navigation service when an agent on this object is enabled or disabled.
    void setAgentDriven(bool driven);

private:
    friend class Physics;
    void changed();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = RigidbodyConstraints::None;
    bool agentDriven_ = false;

    // Mirror of the simulation, kept while the body is out of the world too.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    glm::vec3 force_{0.0f};
    glm::vec3 torque_{0.0f};
    glm::vec3 movePosition_{0.0f};
    glm::quat moveRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    BodyState* state_ = nullptr;  // owned by the physics service while registered
};

}  // namespace engine

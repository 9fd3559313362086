/*
 * Holds the settings and motion of a simulated body and hands changes to the Physics service.
 * state_ decides the route: while it is set, setters notify the service and placement is read from
 * the simulated body; while it is null, only the members change and placement comes from the
 * transform. Continuous forces gather in force_ and torque_, while instant ones go through the
 * velocity setters.
 */
#include "platform/Rigidbody.h"

#include <algorithm>

#include "platform/NavMeshAgent.h"
#include "platform/Physics.h"
#include "platform/SceneObject.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Rigidbody)

void Rigidbody::describe(FieldVisitor& v) {
    field(v, "mass", mass_);
    field(v, "drag", drag_);
    field(v, "angularDrag", angularDrag_);
    field(v, "useGravity", useGravity_);
    field(v, "isKinematic", isKinematic_);
    field(v, "constraints", constraints_);
}

void Rigidbody::changed() {
    if (state_) sceneObject().engine().service<Physics>().bodyChanged(*this);
}

void Rigidbody::setMass(float m) {
    // The lower bound keeps the divisions by mass_ in addForce() and addTorque() finite;
    // setMass(0) stores 1e-7.
    mass_ = std::max(m, 1e-7f);
    changed();
}
void Rigidbody::setDrag(float d) {
    drag_ = std::max(d, 0.0f);
    changed();
}
void Rigidbody::setAngularDrag(float d) {
    angularDrag_ = std::max(d, 0.0f);
    changed();
}
void Rigidbody::setUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    changed();
}
void Rigidbody::setKinematic(bool on) {
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    changed();
}
void Rigidbody::setAgentDriven(bool driven) {
    // Equal values return early, so the service is not asked to update the body for nothing.
    if (agentDriven_ == driven) return;
    agentDriven_ = driven;
    changed();
}

void Rigidbody::setConstraints(int locks) {
    // Drops bits that stand for no lock: 129 (bits 0 and 7) becomes 0.
    locks &= RigidbodyConstraints::FreezeAll;
    if (constraints_ == locks) return;
    constraints_ = locks;
    changed();
}
void Rigidbody::setPositionLock(int axis, bool locked) {
    if (axis < 0 || axis > 2) return;
    // The three axis bits are adjacent, so axis 1 gives 2 << 1 = 4, which is FreezePositionY.
    const int bit = RigidbodyConstraints::FreezePositionX << axis;
    setConstraints(locked ? (constraints_ | bit) : (constraints_ & ~bit));
}
void Rigidbody::setRotationLock(int axis, bool locked) {
    if (axis < 0 || axis > 2) return;
    const int bit = RigidbodyConstraints::FreezeRotationX << axis;
    setConstraints(locked ? (constraints_ | bit) : (constraints_ & ~bit));
}
bool Rigidbody::positionLocked(int axis) const {
    return axis >= 0 && axis <= 2 && (constraints_ & (RigidbodyConstraints::FreezePositionX << axis)) != 0;
}
bool Rigidbody::rotationLocked(int axis) const {
    return axis >= 0 && axis <= 2 && (constraints_ & (RigidbodyConstraints::FreezeRotationX << axis)) != 0;
}

glm::vec3 Rigidbody::velocity() const { return velocity_; }
glm::vec3 Rigidbody::angularVelocity() const { return angularVelocity_; }

void Rigidbody::setVelocity(const glm::vec3& v) {
    // The member is filled and its locked axes zeroed first, since applyVelocity() is given only
    // the body.
    velocity_ = v;
    for (int i = 0; i < 3; ++i)
        if (positionLocked(i)) velocity_[i] = 0.0f;
    if (state_) sceneObject().engine().service<Physics>().applyVelocity(*this);
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
    angularVelocity_ = w;
    for (int i = 0; i < 3; ++i)
        if (rotationLocked(i)) angularVelocity_[i] = 0.0f;
    if (state_) sceneObject().engine().service<Physics>().applyVelocity(*this);
}

void Rigidbody::addForce(const glm::vec3& f, ForceMode mode) {
    // Forces on a kinematic body are dropped, not kept for when it turns dynamic.
    if (actsKinematic()) return;
    switch (mode) {
    case ForceMode::Force: force_ += f; break;
    // Scaling by mass cancels the later division by it: mass 2 and acceleration 3 store a force of
    // 6. An impulse of 6 on the same body adds 3 to the velocity at once.
    case ForceMode::Acceleration: force_ += f * mass_; break;
    case ForceMode::Impulse: setVelocity(velocity_ + f / mass_); break;
    case ForceMode::VelocityChange: setVelocity(velocity_ + f); break;
    }
    // Bullet does not move a sleeping body, so a gathered force would have no effect without this.
    wakeUp();
}

void Rigidbody::addRelativeForce(const glm::vec3& f, ForceMode mode) { addForce(rotation() * f, mode); }

void Rigidbody::addTorque(const glm::vec3& t, ForceMode mode) {
    if (actsKinematic()) return;
    switch (mode) {
    case ForceMode::Force: torque_ += t; break;
    // Scales by mass, not by the inertia of the shape.
    case ForceMode::Acceleration: torque_ += t * mass_; break;
    // Instant torques change the angular velocity as if the body were a unit-inertia sphere
    // of its mass; enough for the nudges game code gives.
    case ForceMode::Impulse: setAngularVelocity(angularVelocity_ + t / mass_); break;
    case ForceMode::VelocityChange: setAngularVelocity(angularVelocity_ + t); break;
    }
    wakeUp();
}

void Rigidbody::addRelativeTorque(const glm::vec3& t, ForceMode mode) { addTorque(rotation() * t, mode); }

void Rigidbody::movePosition(const glm::vec3& p) {
    // Only notes the target; a second call before it is used replaces the first.
    movePosition_ = p;
    hasMovePosition_ = true;
}

void Rigidbody::moveRotation(const glm::quat& q) {
    // Normalized because only a unit quaternion is a pure rotation.
    moveRotation_ = glm::normalize(q);
    hasMoveRotation_ = true;
}

glm::vec3 Rigidbody::position() const {
    if (state_) return sceneObject().engine().service<Physics>().bodyPosition(*this);
    return transform().position();
}

glm::quat Rigidbody::rotation() const {
    if (state_) return sceneObject().engine().service<Physics>().bodyRotation(*this);
    return transform().rotation();
}

bool Rigidbody::isSleeping() const {
    // A body outside the world counts as awake.
    return state_ && sceneObject().engine().service<Physics>().bodySleeping(*this);
}

void Rigidbody::wakeUp() {
    if (state_) sceneObject().engine().service<Physics>().wakeBody(*this);
}

void Rigidbody::onEnable() {
    // Read before addBody(), so that actsKinematic() is already right when the service takes the
    // body in.
    if (NavMeshAgent* agent = sceneObject().getComponent<NavMeshAgent>()) agentDriven_ = agent->isActiveAndEnabled();
    sceneObject().engine().service<Physics>().addBody(*this);
}

void Rigidbody::onDisable() {
    // findService() can give null, so a missing service is tolerated here, unlike in onEnable().
    if (Physics* p = sceneObject().engine().findService<Physics>()) p->removeBody(*this);
    // A body enabled again starts at rest, with no forces or move targets left over.
    velocity_ = glm::vec3(0.0f);
    angularVelocity_ = glm::vec3(0.0f);
    force_ = torque_ = glm::vec3(0.0f);
    hasMovePosition_ = hasMoveRotation_ = false;
}

}  // namespace engine

/*
 * Stores local position, rotation and scale, and derives world values by walking up the owner's
 * parents on each call, with nothing cached. World setters convert into the parent's space and end
 * in the three local setters, where version_ is raised. The two Euler functions share the order Ry
 * * Rx * Rz and have to change together.
 */
#include "platform/Transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/SceneObject.h"

namespace engine {

namespace {
// Wraps into 0..360 with 360 excluded. fmod keeps the sign, so -370 becomes -10 and then 350.
// Values within 1e-4 of either end snap to 0, which keeps rounding noise from reading as almost a
// full turn.
float wrapDegrees(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    if (std::fabs(r) < 1e-4f) r = 0.0f;
    return r;
}
}  // namespace

glm::quat eulerToQuat(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 quatToEuler(const glm::quat& qIn) {
    // R = Ry * Rx * Rz; m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    const float r12 = m[2][1];  // row 1, column 2 = -sin(x)
    float x, y, z;
    // Rounding can push the element just past 1, where asin would give NaN.
    const float sx = glm::clamp(-r12, -1.0f, 1.0f);
    x = std::asin(sx);
    // Past about 89.2 degrees of pitch cos(x) is almost zero, and it scales both arguments of each
    // atan2 here, so the results would be mostly noise.
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all of the remaining turn on y.
        z = 0.0f;
        // Pitched up or down by 90 degrees, y and z turn about the same line and only their
        // combination survives: (90, 50, 20) reads back as (90, 30, 0).
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return glm::vec3(wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z)));
}

Transform* Transform::parent() const {
    SceneObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    ++version_;
}
void Transform::setLocalRotation(const glm::quat& q) {
    // Normalizing here stops error building up when rotations are multiplied step after step.
    localRotation_ = glm::normalize(q);
    ++version_;
}
void Transform::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    ++version_;
}

// A point is scaled, rotated, moved, and then passed through the parent's matrix.
glm::mat4 Transform::localToWorld() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    if (Transform* p = parent()) return p->localToWorld() * local;
    return local;
}

// Needs a non-zero scale on each axis up the whole parent chain, or there is no inverse;
// setPosition under a parent relies on this too.
glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 Transform::position() const {
    if (Transform* p = parent()) return p->transformPoint(localPosition_);
    return localPosition_;
}

glm::quat Transform::rotation() const {
    if (Transform* p = parent()) return glm::normalize(p->rotation() * localRotation_);
    return localRotation_;
}

// Multiplies axis by axis and ignores rotation, so it is only approximate for a rotated child of
// an unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
    if (Transform* p = parent()) return p->lossyScale() * localScale_;
    return localScale_;
}

void Transform::setPosition(const glm::vec3& p) {
    if (Transform* par = parent())
        setLocalPosition(par->inverseTransformPoint(p));
    else
        setLocalPosition(p);
}

void Transform::setRotation(const glm::quat& q) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    if (Transform* par = parent())
        setLocalRotation(glm::inverse(par->rotation()) * q);
    else
        setLocalRotation(q);
}

// Raises version_ by two, once for each setter.
void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    setPosition(p);
    setRotation(q);
}

glm::vec3 Transform::eulerAngles() const { return quatToEuler(rotation()); }
glm::vec3 Transform::localEulerAngles() const { return quatToEuler(localRotation_); }
void Transform::setEulerAngles(const glm::vec3& d) { setRotation(eulerToQuat(d)); }
void Transform::setLocalEulerAngles(const glm::vec3& d) { setLocalRotation(eulerToQuat(d)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}
glm::vec3 Transform::transformDirection(const glm::vec3& local) const { return rotation() * local; }
// Uses rotation alone, so scale leaves the length unchanged; the character's forward amount
// depends on that.
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}

void Transform::translate(const glm::vec3& delta, bool worldSpace) {
    setPosition(position() + (worldSpace ? delta : transformDirection(delta)));
}

void Transform::rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
    const glm::quat q = eulerToQuat(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the object's own.
    if (worldSpace)
        setRotation(q * rotation());
    else
        setLocalRotation(localRotation_ * q);
}

// The axis must not be zero. Turning 90 degrees about +Y around the origin carries (1, 0, 0) to
// (0, 0, -1).
void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    glm::vec3 upv = worldUp;
    // When the view runs along the up vector their cross product vanishes, so +Z stands in for up.
    if (std::fabs(glm::dot(dir, glm::normalize(upv))) > 0.9999f) upv = glm::vec3(0, 0, 1);
    // Build a rotation whose +Z is dir and whose +Y is as close to up as possible.
    const glm::vec3 right = glm::normalize(glm::cross(upv, dir));
    const glm::vec3 up = glm::cross(dir, right);
    glm::mat3 m(right, up, dir);
    setRotation(glm::quat_cast(m));
}

}  // namespace engine

#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent.
// Axes: Y up, Z forward, X right. Euler angles are degrees; (x, y, z) applies z first, then x,
// then y, and reads back in 0..360.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return owner_; }
    Transform* parent() const;

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 eulerAngles() const;
    glm::vec3 localEulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const;
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const;
    glm::vec3 inverseTransformDirection(const glm::vec3& world) const;

    void translate(const glm::vec3& delta, bool worldSpace = false);
    // Rotates by Euler angles in degrees, about the local axes (or the world ones).
    void rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
    void rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void lookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    // Counts every change of this transform's own values; services that mirror a transform
    // (physics bodies) compare it to notice moves made by code.
    unsigned long long version() const { return version_; }

private:
    SceneObject& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    unsigned long long version_ = 0;
};

// Euler helpers in the engine's convention (degrees, z then x then y).
glm::quat eulerToQuat(const glm::vec3& degrees);
glm::vec3 quatToEuler(const glm::quat& q);

}  // namespace engine

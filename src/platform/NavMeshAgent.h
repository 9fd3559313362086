#pragma once
#include <glm/vec3.hpp>

#include "platform/Component.h"

namespace engine {

struct AgentState;
class Navigation;

// Walks its object over the navigation mesh. While enabled on an active object it owns the
// object's placement: each frame it moves the object along its path (feet at the mesh,
// `baseOffset` above them) and turns it towards where it walks. Disabled, it leaves the object
// where it is. A destination off the mesh is replaced by the nearest reachable point.
// Moving the object by code while the agent is enabled warps the agent there.
class NavMeshAgent : public Component {
    ENGINE_COMPONENT(NavMeshAgent)
public:
    void describe(FieldVisitor& v) override;

    // False (with an error in the log) when the agent is disabled or not on a navigation mesh.
    bool setDestination(const glm::vec3& target);
    // The point the agent is heading for (the nearest reachable point of the requested one).
    glm::vec3 destination() const;
    bool hasPath() const;
    // Distance left along the path; 0 without a path.
    float remainingDistance() const;
    // Stops in place, keeping the destination; false resumes.
    bool isStopped() const { return isStopped_; }
    void setIsStopped(bool stopped);
    void resetPath();
    // Moves the agent (and its object) to the nearest mesh point of `position`.
    bool warp(const glm::vec3& position);
    bool isOnNavMesh() const;
    glm::vec3 velocity() const;

    float speed() const { return speed_; }
    void setSpeed(float s);
    float angularSpeed() const { return angularSpeed_; }
    void setAngularSpeed(float degreesPerSecond) { angularSpeed_ = degreesPerSecond; }
    float acceleration() const { return acceleration_; }
    void setAcceleration(float a);
    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float d) { stoppingDistance_ = d; }
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    float baseOffset() const { return baseOffset_; }
    void setBaseOffset(float o) { baseOffset_ = o; }
    bool updateRotation() const { return updateRotation_; }
    void setUpdateRotation(bool on) { updateRotation_ = on; }

    void onAdded() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class Navigation;
    void paramsChanged();

    float speed_ = 3.5f;
    float angularSpeed_ = 120.0f;  // degrees per second
    float acceleration_ = 8.0f;
    float stoppingDistance_ = 0.0f;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float baseOffset_ = 0.0f;
    bool updateRotation_ = true;
    bool isStopped_ = false;
    AgentState* state_ = nullptr;  // owned by the navigation service while registered
};

}  // namespace engine

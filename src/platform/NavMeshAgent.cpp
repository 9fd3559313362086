/*
 * Keeps the tuning values of a walking agent and forwards its requests to the Navigation service,
 * which does the planning and moving. Enabling registers the agent and disabling removes it; in
 * between, `state_` points at the service's record. A null `state_` therefore means "not
 * registered", and each request tests it first, because the service dereferences it without a
 * check of its own.
 */
#include "platform/NavMeshAgent.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Navigation.h"
#include "platform/Rigidbody.h"
#include "platform/SceneObject.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(NavMeshAgent)

void NavMeshAgent::describe(FieldVisitor& v) {
    field(v, "speed", speed_);
    field(v, "angularSpeed", angularSpeed_);
    field(v, "acceleration", acceleration_);
    field(v, "stoppingDistance", stoppingDistance_);
    field(v, "radius", radius_);
    field(v, "height", height_);
    field(v, "baseOffset", baseOffset_);
    field(v, "updateRotation", updateRotation_);
}

// A scene holding agents, even only on inactive templates, has the navigation service by the
// time it has loaded, so its mesh is built at scene start rather than in its first frame.
void NavMeshAgent::onAdded() { sceneObject().engine().service<Navigation>(); }

// Marks the body as agent driven for as long as the agent is registered; onDisable() undoes both
// steps.
void NavMeshAgent::onEnable() {
    sceneObject().engine().service<Navigation>().addAgent(*this);
    if (Rigidbody* rb = sceneObject().getComponent<Rigidbody>()) rb->setAgentDriven(true);
}

// Looks the service up without requiring it, since it may already be gone when the object is
// disabled.
void NavMeshAgent::onDisable() {
    if (Navigation* n = sceneObject().engine().findService<Navigation>()) n->removeAgent(*this);
    if (Rigidbody* rb = sceneObject().getComponent<Rigidbody>()) rb->setAgentDriven(false);
}

// Pushes only what the crowd keeps its own copy of. Stopping distance, base offset and turning are
// read from the component each frame, so their setters skip this.
void NavMeshAgent::paramsChanged() {
    if (state_) sceneObject().engine().service<Navigation>().agentParamsChanged(*this);
}

void NavMeshAgent::setSpeed(float s) {
    speed_ = std::max(s, 0.0f);
    paramsChanged();
}
void NavMeshAgent::setAcceleration(float a) {
    acceleration_ = std::max(a, 0.0f);
    paramsChanged();
}
void NavMeshAgent::setRadius(float r) {
    radius_ = std::max(r, 0.01f);
    paramsChanged();
}
void NavMeshAgent::setHeight(float h) {
    height_ = std::max(h, 0.01f);
    paramsChanged();
}

// A non-null `state_` shows only that the agent is registered; whether it stands on the mesh is
// checked by the service.
bool NavMeshAgent::setDestination(const glm::vec3& target) {
    if (!state_) {
        Log::error("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
        return false;
    }
    return sceneObject().engine().service<Navigation>().setDestination(*this, target);
}

glm::vec3 NavMeshAgent::destination() const {
    if (!state_) return transform().position();
    return sceneObject().engine().service<Navigation>().destination(*this);
}

bool NavMeshAgent::hasPath() const { return state_ && sceneObject().engine().service<Navigation>().hasPath(*this); }

float NavMeshAgent::remainingDistance() const {
    return state_ ? sceneObject().engine().service<Navigation>().remainingDistance(*this) : 0.0f;
}

void NavMeshAgent::setIsStopped(bool stopped) {
    if (!state_) {
        Log::error("\"isStopped\" can only be called on an active agent that has been placed on a NavMesh.");
        return;
    }
    // Stored even if the agent is off the mesh, because a later placement reads it to decide
    // whether to start walking.
    isStopped_ = stopped;
    sceneObject().engine().service<Navigation>().setStopped(*this, stopped);
}

void NavMeshAgent::resetPath() {
    if (!state_) {
        Log::error("\"ResetPath\" can only be called on an active agent that has been placed on a NavMesh.");
        return;
    }
    sceneObject().engine().service<Navigation>().resetPath(*this);
}

// Unregistered, the object goes to exactly `position` without snapping, and the result is false.
bool NavMeshAgent::warp(const glm::vec3& position) {
    if (!state_) {
        transform().setPosition(position);
        return false;
    }
    return sceneObject().engine().service<Navigation>().warp(*this, position);
}

bool NavMeshAgent::isOnNavMesh() const { return state_ && sceneObject().engine().service<Navigation>().onMesh(*this); }

glm::vec3 NavMeshAgent::velocity() const {
    return state_ ? sceneObject().engine().service<Navigation>().velocity(*this) : glm::vec3(0.0f);
}

}  // namespace engine

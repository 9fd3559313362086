/*
 * Turns a camera's placement and lens fields into view and projection matrices, and picks the
 * camera to draw by scanning the engine's cameras.
 */
#include "platform/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Engine.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera)

void Camera::describe(FieldVisitor& v) {
    FIELD(v, fieldOfView);
    FIELD(v, nearClipPlane);
    FIELD(v, farClipPlane);
    FIELD(v, depth);
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const glm::vec3 eye = t.position();
    // The engine's axes are left-handed (x right, y up, z forward).
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    // Left-handed like the view matrix, with depth mapped to -1..1. An aspect of zero or below
    // falls back to 1.
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect > 0.0f ? aspect : 1.0f, nearClipPlane,
                                 farClipPlane);
}

Camera* Camera::active(const Engine& engine) {
    Camera* best = nullptr;
    for (Camera* c : engine.findObjectsOfType<Camera>())
        if (c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

// Throws std::logic_error when no engine is running, because Engine::current() does.
Camera* Camera::active() { return active(Engine::current()); }

}  // namespace engine

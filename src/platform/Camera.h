#pragma once
#include <glm/mat4x4.hpp>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace engine {

class Engine;

// A viewpoint for the renderer: the scene is drawn from the object's placement looking along
// its forward (+z) axis. Of several cameras, the one drawn is the enabled camera on an active
// object with the greatest depth (the first made wins a tie).
class Camera : public Component {
    ENGINE_COMPONENT(Camera)
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;

    void describe(FieldVisitor& v) override;

    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix(float aspect) const;

    // The camera drawn now, or null when none is live.
    static Camera* active(const Engine& engine);
    static Camera* active();
};

}  // namespace engine

#pragma once
#include <glm/vec3.hpp>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/SceneObject.h"

namespace game {

// Keeps the camera at the offset it has from the target when the scene starts, gliding after
// it every physics step. The camera's rotation is left alone.
class cameramovement : public engine::Component {
    ENGINE_COMPONENT(cameramovement)
public:
    engine::Ref<engine::SceneObject> target;
    float smoothing = 5.0f;
    glm::vec3 offset{0.0f};

    void describe(engine::FieldVisitor& v) override {
        FIELD(v, target);
        FIELD(v, smoothing);
        FIELD(v, offset);
    }
    void start() override;
    void fixedUpdate() override;
};

}  // namespace game

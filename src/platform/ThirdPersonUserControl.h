#pragma once
#include <glm/vec3.hpp>

#include "platform/Component.h"

namespace engine {

// The player's hand on a ThirdPersonCharacter: every physics step it reads the on-screen axes
// "Horizontal" and "Vertical" (the ground joystick), turns them into a direction relative to
// the drawn camera's view, flattened onto the ground, and walks the character. Switching this
// component off stops the character where it stands.
class ThirdPersonUserControl : public Component {
    ENGINE_COMPONENT(ThirdPersonUserControl)
public:
    void fixedUpdate() override;
    void onDisable() override;

    // The direction last handed to the character.
    const glm::vec3& lastMove() const { return move_; }

private:
    glm::vec3 move_{0.0f};
};

}  // namespace engine

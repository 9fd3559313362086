#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "platform/UI.h"

namespace engine {

enum class JoystickAxes { Both = 0, OnlyHorizontal = 1, OnlyVertical = 2 };

// A UI element that turns a touch drag into two on-screen axis values in -1..1: the offset of
// the finger from where the touch began, divided by MovementRange (screen pixels), and limited
// to the unit circle. Lifting the finger, or hiding the control, puts both axes back to 0.
class OnScreenJoystick : public UIElement {
    ENGINE_COMPONENT(OnScreenJoystick)
public:
    float MovementRange = 100.0f;
    JoystickAxes axesToUse = JoystickAxes::Both;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";

    void describe(FieldVisitor& v) override;
    void onDisable() override;

    // Touch events in screen pixels, y growing upward; the player routes them here. A touch
    // begins only while the element accepts touches.
    void pointerDown(const glm::vec2& screen);
    void drag(const glm::vec2& screen);
    void pointerUp();

    bool held() const { return held_; }
    // The knob's offset from its rest place, in pixels (for drawing).
    glm::vec2 knobOffset() const { return value_ * MovementRange; }
    glm::vec2 value() const { return value_; }

private:
    void write(const glm::vec2& v);

    bool held_ = false;
    glm::vec2 origin_{0.0f};
    glm::vec2 value_{0.0f};
};

}  // namespace engine

ENGINE_ENUM(engine::JoystickAxes, {{"Both", 0}, {"OnlyHorizontal", 1}, {"OnlyVertical", 2}})

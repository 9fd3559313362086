/*
 * Turns a touch into axis values: pointerDown fixes the origin, drag scales the offset from it,
 * and write() keeps the result and passes it to OnScreenInput.
 */
#include "platform/OnScreenJoystick.h"

#include <glm/geometric.hpp>

#include "platform/OnScreenInput.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(OnScreenJoystick)

void OnScreenJoystick::describe(FieldVisitor& v) {
    UIElement::describe(v);
    FIELD(v, MovementRange);
    FIELD(v, axesToUse);
    FIELD(v, horizontalAxisName);
    FIELD(v, verticalAxisName);
}

void OnScreenJoystick::pointerDown(const glm::vec2& screen) {
    if (!acceptsTouches()) return;
    held_ = true;
    origin_ = screen;
    write(glm::vec2(0.0f));
}

void OnScreenJoystick::drag(const glm::vec2& screen) {
    if (!held_ || !isActiveAndEnabled()) return;
    glm::vec2 v(0.0f);
    // A range of zero or less skips the division and leaves the stick centred.
    if (MovementRange > 0.0f) v = (screen - origin_) / MovementRange;
    if (axesToUse == JoystickAxes::OnlyHorizontal) v.y = 0.0f;
    if (axesToUse == JoystickAxes::OnlyVertical) v.x = 0.0f;
    // Measured after the axis lock, so a locked axis cannot shorten the other. With range 100, a
    // drag of (300, 400) gives (3, 4), then (0.6, 0.8).
    const float len = glm::length(v);
    if (len > 1.0f) v /= len;
    write(v);
}

void OnScreenJoystick::pointerUp() {
    held_ = false;
    write(glm::vec2(0.0f));
}

void OnScreenJoystick::onDisable() { pointerUp(); }

void OnScreenJoystick::write(const glm::vec2& v) {
    value_ = v;
    OnScreenInput& in = sceneObject().engine().service<OnScreenInput>();
    if (axesToUse != JoystickAxes::OnlyVertical) in.setAxis(horizontalAxisName, v.x);
    if (axesToUse != JoystickAxes::OnlyHorizontal) in.setAxis(verticalAxisName, v.y);
}

}  // namespace engine

/*
 * Turns press and release of an on-screen control into writes to an input axis that other controls
 * may share.
 */
#include "platform/DrivePedal.h"

#include <algorithm>

#include "platform/OnScreenInput.h"
#include "platform/SceneObject.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(DrivePedal)

void DrivePedal::describe(FieldVisitor& v) {
    UIElement::describe(v);
    FIELD(v, axisName);
    FIELD(v, pressedValue);
}

void DrivePedal::pointerDown() {
    if (!acceptsTouches()) return;
    held_ = true;
    sceneObject().engine().service<OnScreenInput>().setAxis(axisName, pressedValue);
}

void DrivePedal::pointerUp() {
    if (!held_) return;
    held_ = false;
    OnScreenInput& in = sceneObject().engine().service<OnScreenInput>();
    // If steer right (1) was pressed after steer left (-1), lifting left finds 1 here and leaves
    // it.
    if (in.getAxis(axisName) == std::clamp(pressedValue, -1.0f, 1.0f)) in.setAxis(axisName, 0.0f);
}

}  // namespace engine

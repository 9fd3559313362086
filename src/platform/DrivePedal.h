#pragma once
#include <string>

#include "platform/UI.h"

namespace engine {

// An on-screen driving control that is held down: while a finger rests on it, it writes
// `pressedValue` to its on-screen axis ("Throttle", "Brake" or "Steer" for the bus), and 0 when
// the finger lifts or the control is hidden. Two controls may share an axis (steer left -1,
// steer right +1): releasing one clears the axis only if it still holds that control's value.
class DrivePedal : public UIElement {
    ENGINE_COMPONENT(DrivePedal)
public:
    std::string axisName = "Throttle";
    float pressedValue = 1.0f;

    void describe(FieldVisitor& v) override;
    void onDisable() override { pointerUp(); }

    void pointerDown();
    void pointerUp();
    bool held() const { return held_; }

private:
    bool held_ = false;
};

}  // namespace engine

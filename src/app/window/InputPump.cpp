/*
 * Turns SDL events into engine input. Keyboard and controller buttons each fill their own set of
 * flags and the left stick a vector; feed merges the three and writes the resulting axes and keys,
 * so a change to them takes effect through a call to feed. Mouse and fingers go to the
 * PointerRouter instead, as numbered pointers in screen units. Losing the window's focus clears
 * both paths.
 */
#include "app/window/InputPump.h"

#include <algorithm>
#include <cmath>

#include "platform/Input.h"
#include "platform/OnScreenInput.h"
#include "platform/OnScreenJoystick.h"

namespace busbot {

namespace {

constexpr int kMousePointer = 0;
constexpr float kStickDeadZone = 0.2f;

// The range outside the dead zone is stretched to start at 0, so there is no jump at its edge: a
// raw 16384 is about 0.5 and gives (0.5 - 0.2) / 0.8 = 0.375. The clamp is for -32768, which would
// fall just below -1.
float stickValue(Sint16 raw) {
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    const float a = std::abs(v);
    if (a < kStickDeadZone) return 0.0f;
    return std::copysign((a - kStickDeadZone) / (1.0f - kStickDeadZone), v);
}

// An on-screen joystick is held and writes this on-screen axis.
bool joystickHolds(const engine::Engine& engine, const std::string& axis) {
    for (const engine::OnScreenJoystick* j : engine.findObjectsOfType<engine::OnScreenJoystick>()) {
        if (!j->held()) continue;
        // A joystick limited to one direction does not claim the axis named for the other, so keys
        // can still drive that one.
        if (j->axesToUse != engine::JoystickAxes::OnlyVertical && j->horizontalAxisName == axis) return true;
        if (j->axesToUse != engine::JoystickAxes::OnlyHorizontal && j->verticalAxisName == axis) return true;
    }
    return false;
}

}  // namespace

InputPump::~InputPump() {
    for (auto& [id, pad] : controllers_) SDL_GameControllerClose(pad);
}

// A finger keeps its number until it is lifted. After that even a reused SDL id gets a new number,
// so it cannot be taken for an earlier touch.
int InputPump::fingerPointer(SDL_FingerID finger) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    return fingers_[finger] = nextFinger_++;
}

void InputPump::feed(engine::Engine& engine) {
    engine::Input& in = engine.service<engine::Input>();
    // Either device is enough: letting go of a key leaves the direction on while the controller
    // still holds it.
    auto held = [&](Held h) { return keys_[h] || pad_[h]; };
    auto axis = [&](Held neg, Held pos, float stick) {
        // Opposite directions cancel to 0. Right held with the stick at 0.5 makes 1.5, which is
        // clamped to 1.
        return std::clamp((held(pos) ? 1.0f : 0.0f) - (held(neg) ? 1.0f : 0.0f) + stick, -1.0f, 1.0f);
    };
    const float horizontal = axis(Left, Right, stick_.x);
    const float vertical = axis(Down, Up, stick_.y);
    in.setAxis("Horizontal", horizontal);
    in.setAxis("Vertical", vertical);
    // The robot walks by the on-screen axes; on a desktop the keys and the stick steer it too,
    // except an axis that an on-screen joystick is holding.
    engine::OnScreenInput& screen = engine.service<engine::OnScreenInput>();
    // While a joystick is held its own value must stand; writing here would overwrite the drag
    // with the keys' 0.
    if (!joystickHolds(engine, "Horizontal")) screen.setAxis("Horizontal", horizontal);
    if (!joystickHolds(engine, "Vertical")) screen.setAxis("Vertical", vertical);
    in.setKey(engine::KeyCode::Escape, held(Escape));
    in.setKey(engine::KeyCode::LeftShift, held(LeftShift));
    in.setKey(engine::KeyCode::RightShift, held(RightShift));
}

// Key and button releases may go to another window once the focus is lost, so everything held is
// dropped here instead of waiting for them.
void InputPump::releaseAll(engine::Engine& engine, PointerRouter& router) {
    std::fill(std::begin(keys_), std::end(keys_), false);
    std::fill(std::begin(pad_), std::end(pad_), false);
    stick_ = glm::vec2(0.0f);
    // A finger still on the screen gets a new number with its next event. The router has no grab
    // for that number, so its moves do nothing until it presses again.
    fingers_.clear();
    engine.service<engine::Input>().releaseAll();
    router.cancelAll();
    engine::OnScreenInput& screen = engine.service<engine::OnScreenInput>();
    // feed may have left a value from the keys or the stick here, and with no joystick held
    // nothing else would put it back to 0.
    screen.setAxis("Horizontal", 0.0f);
    screen.setAxis("Vertical", 0.0f);
}

void InputPump::handle(const SDL_Event& e, engine::Engine& engine, PointerRouter& router, const glm::vec2& window) {
    // Built anew for each event, so positions follow a resized window.
    UIScreen screen;
    screen.pixels = window;
    switch (e.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll(engine, router);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat sends more key-down events for a key that is already held, which changes
        // nothing.
        if (e.key.repeat) break;
        const bool down = e.type == SDL_KEYDOWN;
        int h = -1;
        switch (e.key.keysym.scancode) {
        case SDL_SCANCODE_LEFT: case SDL_SCANCODE_A: h = Left; break;
        case SDL_SCANCODE_RIGHT: case SDL_SCANCODE_D: h = Right; break;
        case SDL_SCANCODE_UP: case SDL_SCANCODE_W: h = Up; break;
        case SDL_SCANCODE_DOWN: case SDL_SCANCODE_S: h = Down; break;
        case SDL_SCANCODE_ESCAPE: case SDL_SCANCODE_AC_BACK: h = Escape; break;
        case SDL_SCANCODE_LSHIFT: h = LeftShift; break;
        case SDL_SCANCODE_RSHIFT: h = RightShift; break;
        default: break;
        }
        // Keys without a binding leave -1, which must not be used as an index.
        if (h < 0) break;
        keys_[h] = down;
        feed(engine);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // SDL gives a device index when a controller is added but an instance id when it is
        // removed. The map is keyed by instance id so that the removal finds its entry.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
            controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        break;
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = controllers_.find(e.cdevice.which);
        if (it != controllers_.end()) {
            SDL_GameControllerClose(it->second);
            controllers_.erase(it);
            // A controller that is unplugged sends no releases, so a held direction would stay on.
            // The flags and the stick are shared by all controllers and are cleared as a whole.
            std::fill(std::begin(pad_), std::end(pad_), false);
            stick_ = glm::vec2(0.0f);
            feed(engine);
        }
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
        // SDL's stick Y grows downward while the Vertical axis grows upward, hence the minus sign.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = stickValue(e.caxis.value);
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = -stickValue(e.caxis.value);
        else break;
        feed(engine);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        int h = -1;
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: h = Left; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: h = Right; break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: h = Up; break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: h = Down; break;
        // B is the back key on phone controllers.
        case SDL_CONTROLLER_BUTTON_BACK: case SDL_CONTROLLER_BUTTON_B: h = Escape; break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: h = LeftShift; break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: h = RightShift; break;
        default: break;
        }
        if (h < 0) break;
        pad_[h] = e.type == SDL_CONTROLLERBUTTONDOWN;
        feed(engine);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        // SDL can also report touches as mouse events. Those are skipped in all three mouse cases,
        // since the finger events below already cover them.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            router.down(engine, kMousePointer, screen.toUnits({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && router.holding(kMousePointer))
            router.move(kMousePointer, screen.toUnits({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            // The release comes before feed, because feed leaves the axes of a held joystick
            // alone.
            router.up(kMousePointer, screen.toUnits({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
            // A joystick let go puts its axes to 0; keys still held take them back.
            feed(engine);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are fractions of the window.
        const glm::vec2 p = screen.toUnits({e.tfinger.x * window.x, e.tfinger.y * window.y});
        const int pointer = fingerPointer(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) router.down(engine, pointer, p);
        else if (e.type == SDL_FINGERMOTION) router.move(pointer, p);
        else {
            // The router needs the finger's number for the release, so the entry is erased only
            // afterwards.
            router.up(pointer, p);
            fingers_.erase(e.tfinger.fingerId);
            feed(engine);
        }
        break;
    }
    default:
        break;
    }
}

}  // namespace busbot

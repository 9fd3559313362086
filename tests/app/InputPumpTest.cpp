// The window's event handling, fed with made-up SDL events (no display needed).
#ifdef BUSBOT_WITH_PLAYER
#include <gtest/gtest.h>

#include "app/window/InputPump.h"
#include "platform/Input.h"
#include "platform/OnScreenInput.h"
#include "platform/OnScreenJoystick.h"
#include "platform/UI.h"

using namespace engine;
using busbot::InputPump;
using busbot::PointerRouter;

namespace {

struct Pump {
    Engine eng;
    InputPump pump;
    PointerRouter router;
    glm::vec2 window{640, 360};  // half the screen's units in each direction

    void send(SDL_Event e) { pump.handle(e, eng, router, window); }
    void key(SDL_Scancode code, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat ? 1 : 0;
        send(e);
    }
    void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            e.button.which = which;
        }
        send(e);
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        send(e);
    }
    void padAxis(Uint8 axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = axis;
        e.caxis.value = value;
        send(e);
    }
    void padButton(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = button;
        send(e);
    }
    float axis(const char* name) { return eng.service<Input>().getAxis(name); }
    float screenAxis(const char* name) { return eng.service<OnScreenInput>().getAxis(name); }
    void loseFocus() {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        send(e);
    }
};

}  // namespace

TEST(InputPump, KeysAndControllerFeedTheNamedAxesAndKeys) {
    Pump p;
    p.key(SDL_SCANCODE_LEFT, true);
    EXPECT_EQ(p.axis("Horizontal"), -1.0f);
    p.key(SDL_SCANCODE_D, true);  // both ways at once cancel out
    EXPECT_EQ(p.axis("Horizontal"), 0.0f);
    p.key(SDL_SCANCODE_LEFT, false);
    EXPECT_EQ(p.axis("Horizontal"), 1.0f);
    p.key(SDL_SCANCODE_W, true);
    EXPECT_EQ(p.axis("Vertical"), 1.0f);

    // The stick adds to the keys, with a dead zone, y pointing up.
    p.key(SDL_SCANCODE_D, false);
    p.key(SDL_SCANCODE_W, false);
    p.padAxis(SDL_CONTROLLER_AXIS_LEFTX, 3000);
    EXPECT_EQ(p.axis("Horizontal"), 0.0f);
    p.padAxis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    p.padAxis(SDL_CONTROLLER_AXIS_LEFTY, -16384);
    EXPECT_EQ(p.axis("Horizontal"), -1.0f);
    EXPECT_NEAR(p.axis("Vertical"), 0.375f, 1e-3f);

    // Escape pressed and let go between two frames still reads as pressed in the next one.
    p.eng.frame(0.016f);
    p.key(SDL_SCANCODE_ESCAPE, true);
    p.key(SDL_SCANCODE_ESCAPE, true, true);  // key repeat is not a new press
    p.key(SDL_SCANCODE_ESCAPE, false);
    p.eng.frame(0.016f);
    EXPECT_TRUE(Input::keyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::keyUp(KeyCode::Escape));

    // The controller's back button is the same key as the keyboard's; one letting go keeps it held.
    p.key(SDL_SCANCODE_ESCAPE, true);
    p.padButton(SDL_CONTROLLER_BUTTON_B, true);
    p.key(SDL_SCANCODE_ESCAPE, false);
    EXPECT_TRUE(Input::key(KeyCode::Escape));
    p.padButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    p.key(SDL_SCANCODE_RSHIFT, true);
    EXPECT_TRUE(Input::key(KeyCode::LeftShift));
    EXPECT_TRUE(Input::key(KeyCode::RightShift));

    // Losing the window's focus lets go of everything.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    p.send(focus);
    EXPECT_FALSE(Input::key(KeyCode::Escape));
    EXPECT_FALSE(Input::key(KeyCode::LeftShift));
    EXPECT_EQ(p.axis("Horizontal"), 0.0f);
    EXPECT_EQ(p.axis("Vertical"), 0.0f);

    EXPECT_FALSE(p.pump.quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    p.send(quit);
    EXPECT_TRUE(p.pump.quitRequested());
}

TEST(InputPump, MouseAndFingersPressTheUIAtTheirScreenPlace) {
    Pump p;
    // A button in the top-left corner of the screen (y grows upward in screen units).
    SceneObject* o = p.eng.create("Pause");
    o->transform().setPosition({100, 650, 0});
    auto* b = o->addComponent<Button>();
    b->size = {100, 60};
    int clicks = 0;
    b->addListener([&] { ++clicks; });
    p.eng.frame(0.016f);

    // The window is half size: window (50, 35) is screen units (100, 650).
    p.mouse(SDL_MOUSEBUTTONDOWN, 50, 35);
    p.mouse(SDL_MOUSEMOTION, 52, 36);
    p.mouse(SDL_MOUSEBUTTONUP, 52, 36);
    EXPECT_EQ(clicks, 1);
    // The bottom-left corner is not the button.
    p.mouse(SDL_MOUSEBUTTONDOWN, 50, 325);
    p.mouse(SDL_MOUSEBUTTONUP, 50, 325);
    EXPECT_EQ(clicks, 1);
    // Mouse events SDL makes up from touches are not counted twice.
    p.mouse(SDL_MOUSEBUTTONDOWN, 50, 35, SDL_TOUCH_MOUSEID);
    p.mouse(SDL_MOUSEBUTTONUP, 50, 35, SDL_TOUCH_MOUSEID);
    EXPECT_EQ(clicks, 1);

    // Fingers come as fractions of the window.
    p.finger(SDL_FINGERDOWN, 77, 50.0f / 640.0f, 35.0f / 360.0f);
    p.finger(SDL_FINGERUP, 77, 50.0f / 640.0f, 35.0f / 360.0f);
    EXPECT_EQ(clicks, 2);
    p.finger(SDL_FINGERDOWN, 78, 50.0f / 640.0f, 35.0f / 360.0f);
    p.finger(SDL_FINGERMOTION, 78, 0.9f, 0.9f);
    p.finger(SDL_FINGERUP, 78, 0.9f, 0.9f);
    EXPECT_EQ(clicks, 2);
}
TEST(InputPump, KeysAndStickSteerTheOnScreenAxesWhileNoJoystickHoldsThem) {
    Pump p;
    // Keys write the on-screen axes alongside the engine's, and clear them when let go.
    p.key(SDL_SCANCODE_A, true);
    p.key(SDL_SCANCODE_UP, true);
    EXPECT_EQ(p.screenAxis("Horizontal"), -1.0f);
    EXPECT_EQ(p.screenAxis("Vertical"), 1.0f);
    EXPECT_EQ(p.axis("Horizontal"), -1.0f);
    p.key(SDL_SCANCODE_A, false);
    EXPECT_EQ(p.screenAxis("Horizontal"), 0.0f);
    EXPECT_EQ(p.screenAxis("Vertical"), 1.0f);
    p.key(SDL_SCANCODE_UP, false);
    EXPECT_EQ(p.screenAxis("Vertical"), 0.0f);
    // The stick too; other on-screen axes (the flight's) are left alone.
    p.padAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    EXPECT_EQ(p.screenAxis("Vertical"), 1.0f);
    p.padAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_EQ(p.screenAxis("Vertical"), 0.0f);
    EXPECT_EQ(p.screenAxis("Turn"), 0.0f);
    EXPECT_EQ(p.screenAxis("Move"), 0.0f);

    // A held on-screen joystick keeps its axes; the engine's axes still follow the keys.
    SceneObject* o = p.eng.create("GroundJoystick");
    o->transform().setPosition({170, 170, 0});
    auto* stick = o->addComponent<OnScreenJoystick>();
    stick->size = {220, 220};
    p.eng.frame(0.016f);
    // Screen units (170, 170) are window (85, 275) at half size; drag 50 units right.
    p.mouse(SDL_MOUSEBUTTONDOWN, 85, 275);
    p.mouse(SDL_MOUSEMOTION, 110, 275);
    ASSERT_TRUE(stick->held());
    EXPECT_NEAR(p.screenAxis("Horizontal"), 0.5f, 1e-4f);
    p.key(SDL_SCANCODE_LEFT, true);
    p.key(SDL_SCANCODE_S, true);
    EXPECT_NEAR(p.screenAxis("Horizontal"), 0.5f, 1e-4f);
    EXPECT_EQ(p.screenAxis("Vertical"), 0.0f);
    EXPECT_EQ(p.axis("Horizontal"), -1.0f);
    EXPECT_EQ(p.axis("Vertical"), -1.0f);
    // Letting the joystick go hands the axes back to the keys still held.
    p.mouse(SDL_MOUSEBUTTONUP, 110, 275);
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(p.screenAxis("Horizontal"), -1.0f);
    EXPECT_EQ(p.screenAxis("Vertical"), -1.0f);

    // Losing the focus clears them.
    p.loseFocus();
    EXPECT_EQ(p.screenAxis("Horizontal"), 0.0f);
    EXPECT_EQ(p.screenAxis("Vertical"), 0.0f);

    // A joystick that writes only its own axis names does not hold the keys off.
    stick->horizontalAxisName = "Turn";
    stick->verticalAxisName = "Move";
    p.mouse(SDL_MOUSEBUTTONDOWN, 85, 275);
    p.key(SDL_SCANCODE_RIGHT, true);
    EXPECT_EQ(p.screenAxis("Horizontal"), 1.0f);
}
#endif

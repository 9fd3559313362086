/*
 * Checks the two input registries, the engine's Input and the separate OnScreenInput that
 * joysticks write to. Key changes are set between frames and read back by a probe component in its
 * hooks, which shows how long an edge lasts. Axis values are set directly, by a timed script or by
 * dragging a joystick, and read back at once without a frame in between. The two registries differ
 * on unknown names: Input refuses them, while OnScreenInput reads 0.
 */
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/OnScreenInput.h"
#include "platform/OnScreenJoystick.h"

using namespace engine;

namespace {
// Records what a component sees of the Escape key in each hook of each frame.
class KeyProbe : public Component {
    ENGINE_COMPONENT(KeyProbe)
public:
    struct Seen {
        bool fixedDown = false, updateDown = false, lateDown = false, up = false, held = false;
    };
    std::vector<Seen> frames;
    void fixedUpdate() override { current().fixedDown = Input::keyDown(KeyCode::Escape); }
    void update() override {
        current().updateDown = Input::keyDown(KeyCode::Escape);
        current().up = Input::keyUp(KeyCode::Escape);
        current().held = Input::key(KeyCode::Escape);
    }
    void lateUpdate() override { current().lateDown = Input::keyDown(KeyCode::Escape); }

private:
    // Gives the slot of the running frame, growing the list on the first hook that asks. The frame
    // count is already 1 in the first frame's hooks, hence n - 1; called before any frame, the
    // index would wrap round.
    Seen& current() {
        const auto n = static_cast<std::size_t>(sceneObject().engine().frameCount());
        if (frames.size() < n) frames.resize(n);
        return frames[n - 1];
    }
};
}  // namespace

TEST(Input, KeyEdgesLastExactlyOneFrameInEveryHook) {
    Engine eng;
    auto* probe = eng.create("probe")->addComponent<KeyProbe>();
    Input& in = eng.service<Input>();
    // Frames of 0.02 s match the fixed step, so fixedUpdate runs once in each. With shorter frames
    // some slots would keep fixedDown at false without the key being at fault.
    eng.frame(0.02f);                      // 1: nothing
    in.setKey(KeyCode::Escape, true);
    eng.frame(0.02f);                      // 2: pressed
    eng.frame(0.02f);                      // 3: held
    in.setKey(KeyCode::Escape, false);
    eng.frame(0.02f);                      // 4: released
    // Both changes arrive before the next frame. The edges must be kept apart from the key's
    // state, or this press would be lost: down and up are true while held is false.
    in.setKey(KeyCode::Escape, true);      // a tap between two frames
    in.setKey(KeyCode::Escape, false);
    eng.frame(0.02f);                      // 5: both edges, not held
    eng.frame(0.02f);                      // 6: nothing

    struct Want {
        // One row per frame, in the order of the numbered frames above. A single down column
        // serves all three hooks, as they must agree within a frame.
        bool down, up, held;
    } want[] = {{false, false, false}, {true, false, true}, {false, false, true},
                {false, true, false},  {true, true, false}, {false, false, false}};
    ASSERT_EQ(probe->frames.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        const auto& s = probe->frames[i];
        EXPECT_EQ(s.fixedDown, want[i].down) << "frame " << i + 1;
        EXPECT_EQ(s.updateDown, want[i].down) << "frame " << i + 1;
        EXPECT_EQ(s.lateDown, want[i].down) << "frame " << i + 1;
        EXPECT_EQ(s.up, want[i].up) << "frame " << i + 1;
        EXPECT_EQ(s.held, want[i].held) << "frame " << i + 1;
    }
}

TEST(Input, NamedAxesAreClampedAndUnknownOnesRefused) {
    Engine eng;
    LogCapture log;
    Input& in = eng.service<Input>();
    in.setAxis("Horizontal", 3.0f);
    in.setAxis("Vertical", -0.25f);
    EXPECT_EQ(in.getAxis("Horizontal"), 1.0f);
    EXPECT_EQ(in.getAxis("Vertical"), -0.25f);
    // Writing an unknown axis logs an error and carries on, but reading one throws, so callers of
    // getAxis need a name that is set up.
    in.setAxis("Turn", 1.0f);
    EXPECT_TRUE(log.has(LogLevel::Error, "Input Axis Turn is not setup."));
    EXPECT_THROW(in.getAxis("Turn"), std::invalid_argument);
    in.releaseAll();
    EXPECT_EQ(in.getAxis("Horizontal"), 0.0f);
}

TEST(Input, ScriptFeedsChangesWhenTheirTimeComes) {
    Engine eng;
    Input& in = eng.service<Input>();
    InputScript script;
    // The entries are added out of time order on purpose. At time 0.0 the key is due although an
    // axis change was added before it.
    script.axis(0.1, "Horizontal", 1.0f).key(0.0, KeyCode::LeftShift, true).axis(0.2, "Horizontal", 0.0f);
    // The result is the number of entries still waiting: one of three was applied, so 2 are left.
    EXPECT_EQ(script.apply(in, 0.0), 2u);
    EXPECT_TRUE(in.getKey(KeyCode::LeftShift));
    EXPECT_EQ(in.getAxis("Horizontal"), 0.0f);
    // 0.15 lies past the first axis change at 0.1 and short of the one at 0.2, so the axis stands
    // at 1.
    script.apply(in, 0.15);
    EXPECT_EQ(in.getAxis("Horizontal"), 1.0f);
    EXPECT_EQ(script.apply(in, 1.0), 0u);
    EXPECT_EQ(in.getAxis("Horizontal"), 0.0f);
    EXPECT_TRUE(script.finished());
}

TEST(OnScreenInput, JoystickTurnsADragIntoAxesInsideTheUnitCircle) {
    // A drag of 100 units is full deflection, so 50 gives 0.5. With both axes (300, 400) is 500
    // long and is cut to length 1 in the same direction, (0.6, 0.8). With one axis in use the
    // other is left out before the limit, so 300 gives 1.0 and not 0.6.
    struct Case {
        const char* what;
        JoystickAxes axes;
        glm::vec2 drag;
        float wantX, wantY;
    } cases[] = {
        {"half right", JoystickAxes::Both, {50, 0}, 0.5f, 0.0f},
        {"up and left", JoystickAxes::Both, {-30, 40}, -0.3f, 0.4f},
        {"far out is limited to the circle", JoystickAxes::Both, {300, 400}, 0.6f, 0.8f},
        {"horizontal only", JoystickAxes::OnlyHorizontal, {300, 400}, 1.0f, 0.0f},
        {"vertical only", JoystickAxes::OnlyVertical, {-20, -500}, 0.0f, -1.0f},
    };
    for (const Case& c : cases) {
        Engine eng;
        auto* stick = eng.create("stick")->addComponent<OnScreenJoystick>();
        stick->horizontalAxisName = "Turn";
        stick->verticalAxisName = "Move";
        stick->axesToUse = c.axes;
        eng.frame(0.02f);
        stick->pointerDown({200, 100});
        // drag takes the pointer's position, not a movement, so the offset is added to the point
        // where the pointer went down.
        stick->drag(glm::vec2(200, 100) + c.drag);
        EXPECT_NEAR(OnScreenInput::axis("Turn"), c.wantX, 1e-5f) << c.what;
        EXPECT_NEAR(OnScreenInput::axis("Move"), c.wantY, 1e-5f) << c.what;
        stick->pointerUp();
        EXPECT_EQ(OnScreenInput::axis("Turn"), 0.0f) << c.what;
        EXPECT_EQ(OnScreenInput::axis("Move"), 0.0f) << c.what;
    }
}

TEST(OnScreenInput, HidingAHeldJoystickLetsGoAndTheRegistryIsApart) {
    Engine eng;
    SceneObject* obj = eng.create("ground stick");
    auto* stick = obj->addComponent<OnScreenJoystick>();
    eng.frame(0.02f);
    stick->pointerDown({0, 0});
    stick->drag({0, 100});
    EXPECT_EQ(OnScreenInput::axis("Vertical"), 1.0f);
    EXPECT_EQ(Input::axis("Vertical"), 0.0f) << "the engine's own axes are a different registry";
    // No pointerUp comes here: hiding the object has to zero the axis itself, or the last
    // deflection would stay in the registry.
    obj->setActive(false);
    EXPECT_EQ(OnScreenInput::axis("Vertical"), 0.0f);
    stick->drag({0, 100});
    EXPECT_EQ(OnScreenInput::axis("Vertical"), 0.0f) << "a hidden control feeds nothing";
    EXPECT_EQ(OnScreenInput::axis("Never written"), 0.0f);
}

/*
 * Drives playermovement through a real Engine with simulated axes and shift keys, then checks the
 * distance moved and the Walk and Run animator integers. Frame lengths decide when the 0.02 s
 * physics step lands, so the order of input changes and frames matters. Parameters are added to
 * the Animator before the first frame, and the values are read back after the last one.
 */
#include <optional>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "vehicle/playermovement.h"

using namespace engine;

// Outside the dead zone a row's step is the axis value times 0.02, so -0.5 gives -0.01. Shift
// changes Run but not the distance: the left shift rows still expect 0.02.
TEST(playermovement, WalkRunAndMoveTable) {
    // The released states mean pressed during one frame and let go before the next, not merely
    // untouched.
    enum Shift { None, LeftHeld, LeftReleased, RightHeld, RightReleased };
    struct Case {
        const char* what;
        float vertical, horizontal;
        Shift shift;
        // Run follows the key rather than the direction: left gives 2 then 1, right gives -2 then
        // -1, even when walking forward with right shift.
        int wantWalk, wantRun;
        glm::vec3 wantStep;  // movement in the frame with one physics step
    } cases[] = {
        {"forward", 1.0f, 0.0f, None, 1, 0, {0, 0, 0.02f}},
        {"inside the dead zone", 0.1f, 1.0f, None, 0, 0, {0, 0, 0}},
        {"backward", -0.5f, 0.0f, None, -1, 0, {0, 0, -0.01f}},
        {"slightly back", -0.2f, 0.0f, None, -1, 0, {0, 0, -0.004f}},
        {"forward and sideways", 1.0f, -1.0f, None, 1, 0, {-0.02f, 0, 0.02f}},
        {"left shift runs", 1.0f, 0.0f, LeftHeld, 1, 2, {0, 0, 0.02f}},
        {"left shift let go", 1.0f, 0.0f, LeftReleased, 1, 1, {0, 0, 0.02f}},
        {"right shift runs backward", -1.0f, 0.0f, RightHeld, -1, -2, {0, 0, -0.02f}},
        {"right shift let go", -1.0f, 0.0f, RightReleased, -1, -1, {0, 0, -0.02f}},
        {"right shift going forward", 1.0f, 0.0f, RightHeld, 1, -2, {0, 0, 0.02f}},
        {"shift alone does nothing", 0.0f, 0.0f, LeftHeld, 0, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Engine eng;
        SceneObject* walker = eng.create("walker");
        // A turned walker tells movement along its own axes apart from movement along the world
        // axes.
        walker->transform().setEulerAngles({0, 90, 0});
        auto* anim = walker->addComponent<Animator>();
        anim->addParameter("Walk", AnimatorParameterType::Int);
        anim->addParameter("Run", AnimatorParameterType::Int);
        walker->addComponent<game::playermovement>();
        Input& in = eng.service<Input>();
        eng.frame(0.01f);  // start, no physics step yet
        const KeyCode key = (c.shift == LeftHeld || c.shift == LeftReleased) ? KeyCode::LeftShift : KeyCode::RightShift;
        if (c.shift != None) in.setKey(key, true);
        if (c.shift == LeftReleased || c.shift == RightReleased) {
            // A zero-length frame lets the press be seen without adding time, so the physics step
            // still falls in the last frame.
            eng.frame(0.0f);
            in.setKey(key, false);
        }
        in.setAxis("Vertical", c.vertical);
        in.setAxis("Horizontal", c.horizontal);
        const glm::vec3 before = walker->transform().position();
        eng.frame(0.01f);  // completes one 0.02 s physics step
        // Own axes: the walker faces +x, so its right is -z.
        const glm::vec3 local = glm::vec3(glm::inverse(walker->transform().rotation()) * (walker->transform().position() - before));
        EXPECT_NEAR(glm::distance(local, c.wantStep), 0.0f, 1e-5f) << c.what;
        EXPECT_EQ(anim->getInteger("Walk"), c.wantWalk) << c.what;
        EXPECT_EQ(anim->getInteger("Run"), c.wantRun) << c.what;
    }
}

// Walk keeps its last value once the axis is back at zero: 1 after the first frame and still 1
// after the second.
TEST(playermovement, WalkIsNotResetWhenTheStickReturns) {
    Engine eng;
    SceneObject* walker = eng.create("walker");
    auto* anim = walker->addComponent<Animator>();
    anim->addParameter("Walk", AnimatorParameterType::Int);
    walker->addComponent<game::playermovement>();
    Input& in = eng.service<Input>();
    in.setAxis("Vertical", 1.0f);
    eng.frame(0.02f);
    in.setAxis("Vertical", 0.0f);
    eng.frame(0.02f);
    EXPECT_EQ(anim->getInteger("Walk"), 1);
}

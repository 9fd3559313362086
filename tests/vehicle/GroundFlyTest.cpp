/*
 * Takes one robot through lift-off and landing and checks what each call changes at once and what
 * changes over later frames. Each test builds its own Engine and Robot and runs a first frame
 * before it calls anything. The blend tests follow one weight that lift-off raises and landing
 * lowers, and count its steps through the log. The flight control tests call RobotFly, run another
 * frame, then set axes or call the button handlers and compare position, heading, tilt or
 * constraints.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/Log.h"
#include "platform/OnScreenInput.h"
#include "platform/UI.h"
#include "vehicle/RobotRig.h"

using namespace engine;
using testrig::Robot;

namespace {
// Steps frames of 0.02 s until the robot's blend routine has passed its bound; returns the
// number of weight steps taken (one trace line each).
int runBlend(Engine& eng, LogCapture& log, int maxFrames) {
    // Clearing first leaves out steps taken before the call. All maxFrames frames run whatever the
    // weight does, so a count below maxFrames shows that the routine ended or that its steps lie
    // further apart than one frame.
    log.clear();
    for (int i = 0; i < maxFrames; ++i) eng.frame(0.02f);
    return log.countContaining(LogLevel::Info, "animweight");
}
}  // namespace

TEST(GroundFlyTransformation, FlightPoseBlendsInAndOutInFixedSteps) {
    Engine eng;
    LogCapture log;
    Robot r(eng);
    eng.frame(0.02f);

    // The first blend step falls in the frame after the call, so the 13 steps split into 1 here
    // and 12 in runBlend. From 0 at 0.08 a step, 12 steps give 0.96, still short of 1, and the
    // 13th gives 1.04.
    r.gft->RobotFly();
    eng.frame(0.02f);
    EXPECT_TRUE(r.robotland->isPlaying()) << "restarted at every blend step";
    EXPECT_EQ(runBlend(eng, log, 30), 12);  // one step already taken above
    EXPECT_NEAR(r.gft->animweight, 1.04f, 1e-5f);
    EXPECT_FALSE(r.robotland->isPlaying()) << "stopped once the bound is passed";
    EXPECT_FLOAT_EQ(r.anim->getLayerWeight(1), 1.0f);

    // Landing takes 0.05 a step: 1.04 - 21 * 0.05 = -0.01. The first 100 frames cover 2.0 s and 20
    // steps, which leaves 0.04, so the clip is still playing and one more step is due.
    r.gft->RobotDown();
    // 21 steps of 0.1 s: 2.1 s; after 2.0 s one is still to come.
    EXPECT_EQ(runBlend(eng, log, 100), 20);
    EXPECT_TRUE(r.robotland->isPlaying());
    EXPECT_EQ(runBlend(eng, log, 50), 1);
    EXPECT_NEAR(r.gft->animweight, -0.0100003f, 1e-6f);
    EXPECT_FALSE(r.robotland->isPlaying());
    EXPECT_FLOAT_EQ(r.anim->getLayerWeight(1), 0.0f);

    // The next lift-off starts from -0.01.
    r.gft->RobotFly();
    // -0.01 + 13 * 0.08 = 1.03, so the leftover changes the end value but not the number of steps.
    EXPECT_EQ(runBlend(eng, log, 30), 13);
    EXPECT_NEAR(r.gft->animweight, 1.03f, 1e-5f);
}

TEST(GroundFlyTransformation, LandingDuringALiftOffRunsBothBlends) {
    Engine eng;
    LogCapture log;
    Robot r(eng);
    eng.frame(0.02f);
    r.gft->RobotFly();
    for (int i = 0; i < 5; ++i) eng.frame(0.02f);  // five lift-off steps: 0.4
    r.gft->RobotDown();
    // Both routines step the same weight, each until it passes its own bound: the lift-off
    // still climbs past 1 (a little slower), then the landing takes it down below 0.
    float highest = 0.0f;
    for (int i = 0; i < 400; ++i) {
        eng.frame(0.02f);
        highest = std::max(highest, r.gft->animweight);
    }
    EXPECT_GE(highest, 1.0f);
    EXPECT_LE(r.gft->animweight, 0.0f);
    // A landing step takes 0.05 and starts from a weight above 0, so the end value cannot reach
    // -0.05.
    EXPECT_GT(r.gft->animweight, -0.05f);
    EXPECT_FALSE(r.robotland->isPlaying());
}

TEST(GroundFlyTransformation, FlyAndLandSwitchMoversControlsCapsuleAndGravity) {
    Engine eng;
    Robot r(eng);
    eng.frame(0.02f);
    EXPECT_TRUE(r.rb->useGravity());

    r.gft->RobotFly();
    // Direction 2 lays the capsule along its z axis for flight; 1 stands it upright again on
    // landing.
    EXPECT_EQ(r.capsule->direction(), 2);
    EXPECT_TRUE(r.anim->getBool("Idle"));
    EXPECT_FALSE(r.anim->applyRootMotion());
    EXPECT_FALSE(r.userControl->enabled());
    EXPECT_TRUE(r.fly->enabled());
    EXPECT_EQ(r.shown(), (std::vector<bool>{false, true, true, true, true, false, false}));
    EXPECT_TRUE(r.rb->useGravity()) << "lift-off itself leaves gravity alone";
    eng.frame(0.02f);
    EXPECT_FALSE(r.rb->useGravity()) << "the first run of the flight controls switches it off";

    // Letting go of the button sets the vertical lock, which gives RobotDown something to remove.
    // Without this call the lock check below would pass either way.
    r.fly->OnButtonUp();
    r.gft->RobotDown();
    EXPECT_EQ(r.capsule->direction(), 1);
    EXPECT_TRUE(r.userControl->enabled());
    EXPECT_FALSE(r.fly->enabled());
    EXPECT_EQ(r.shown(), (std::vector<bool>{true, false, false, false, false, true, true}));
    EXPECT_FALSE(r.rb->positionLocked(1)) << "vertical lock removed";
    EXPECT_EQ(r.rb->constraints(), RigidbodyConstraints::FreezeRotation) << "other locks unchanged";
    EXPECT_TRUE(r.rb->useGravity());
    EXPECT_TRUE(r.anim->getBool("Idle")) << "not cleared";
    EXPECT_FALSE(r.anim->applyRootMotion()) << "not switched back";

    r.gft->RobotFly();
    eng.frame(0.02f);
    EXPECT_TRUE(r.rb->useGravity()) << "later flights keep gravity on";
}

TEST(GroundFlyTransformation, BuryAndPlacementOperations) {
    Engine eng;
    LogCapture log;
    Robot r(eng);
    r.obj->transform().setPosition({4, 2, -7});
    eng.frame(0.02f);
    r.gft->RobotPos();
    EXPECT_EQ(r.obj->transform().position(), glm::vec3(4, -30, -7));
    EXPECT_TRUE(log.has(LogLevel::Info, "uppppp"));
    EXPECT_TRUE(r.gft->callAction("SetTransformYRobotonground", ActionArg::ofFloat(1.5f)));
    EXPECT_EQ(r.obj->transform().position(), glm::vec3(4, 1.5f, -7));
    // 310 degrees is -50 read back in the range 0 to 360.
    r.gft->SetRotationX();
    EXPECT_NEAR(r.obj->transform().eulerAngles().x, 310.0f, 1e-3f);
}

TEST(GroundFlyTransformation, AMissingControlStopsTheStepWithANullReference) {
    Engine eng;
    LogCapture log;
    Robot r(eng);
    eng.frame(0.02f);
    r.gft->upbtn = nullptr;
    UICall click;  // as a control of the scene calls it
    click.target = r.obj;
    click.component = "GroundFlyTransformation";
    click.method = "RobotFly";
    // The failure has to come out as one logged error, because nothing here would catch an
    // exception leaving invoke.
    click.invoke();
    EXPECT_EQ(log.countContaining(LogLevel::Error, "NullReferenceException"), 1) << log.dump();
    EXPECT_EQ(log.countContaining(LogLevel::Error, "(field upbtn)"), 1);
    // The steps before it stay done, the ones after it are skipped.
    EXPECT_TRUE(r.fly->enabled());
    EXPECT_TRUE(r.joystikfly->activeSelf());
    EXPECT_TRUE(r.flybtn->activeSelf());
}

TEST(FlyControls, FullDeflectionFlies20UnitsASecondAndTurns2DegreesAStep) {
    struct Case {
        float move, turn;
        float wantForward;  // units after 1 s along the start heading
        float wantYaw;      // degrees after 50 steps
    } cases[] = {{1.0f, 0.0f, 20.0f, 0.0f}, {0.5f, 0.0f, 10.0f, 0.0f}, {-1.0f, 0.0f, -20.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 100.0f},
                 {0.0f, -0.5f, 0.0f, -50.0f}};
    for (const Case& c : cases) {
        Engine eng;
        LogCapture quiet;
        Robot r(eng);
        r.obj->transform().setPosition({0, 10, 0});
        eng.frame(0.02f);
        r.gft->RobotFly();
        eng.frame(0.02f);
        // Sets the vertical lock, so the height read on the next line can serve as the reference
        // for the whole flight.
        r.fly->OnButtonUp();
        const float height = r.obj->transform().position().y;
        auto& in = eng.service<OnScreenInput>();
        in.setAxis("Move", c.move);
        in.setAxis("Turn", c.turn);
        // 50 frames of 0.02 s make 1 s: full move gives 20 units, full turn gives 50 * 2 = 100
        // degrees, and half turn the other way gives -50.
        for (int i = 0; i < 50; ++i) eng.frame(0.02f);
        const glm::vec3 p = r.obj->transform().position();
        EXPECT_NEAR(p.z, c.wantForward, 1e-3f) << c.move << "/" << c.turn;
        EXPECT_NEAR(p.y, height, 1e-4f) << "the vertical lock holds the height";
        const glm::vec3 f = r.obj->transform().forward();
        EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), c.wantYaw, 1e-2f) << c.move << "/" << c.turn;
    }
}

TEST(FlyControls, TurningRollsAHundredthOfADegreeAStepAndNeverLevels) {
    Engine eng;
    Robot r(eng);
    eng.frame(0.02f);
    r.gft->RobotFly();
    eng.frame(0.02f);
    auto tiltOf = [&] {
        // For a unit up vector the length of its horizontal part is the sine of the tilt, whatever
        // the heading.
        const glm::vec3 up = r.obj->transform().up();
        return glm::degrees(std::asin(glm::length(glm::vec2(up.x, up.z))));
    };
    const float tilt0 = tiltOf();
    eng.service<OnScreenInput>().setAxis("Turn", 1.0f);
    // One frame with the axis at full gives one roll step of 0.01 degrees. The 20 frames with the
    // axis at 0 would show it if the roll went back.
    eng.frame(0.02f);
    eng.service<OnScreenInput>().setAxis("Turn", 0.0f);
    for (int i = 0; i < 20; ++i) eng.frame(0.02f);
    EXPECT_NEAR(tiltOf() - tilt0, 0.01f, 1e-3f);
}

TEST(FlyControls, ClimbDescendAndHold) {
    Engine eng;
    LogCapture log;
    Robot r(eng);
    eng.frame(0.02f);
    r.gft->RobotFly();
    eng.frame(0.02f);
    r.fly->OnButtonUp();
    EXPECT_EQ(r.rb->constraints(), RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    r.fly->UpMove();
    EXPECT_EQ(r.fly->upforce, 1000.0f);
    EXPECT_FALSE(r.rb->positionLocked(1));
    r.fly->FlyUpDown();
    EXPECT_EQ(r.fly->upforce, -1000.0f);
    EXPECT_TRUE(log.has(LogLevel::Info, "uppppp"));
    r.fly->OnButtonUp();
    EXPECT_TRUE(r.rb->positionLocked(1));
}

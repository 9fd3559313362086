/*
 * Follows a bus turning into its robot and back, and checks which objects, controls, cameras and
 * sounds are on at each point of the two timed sequences. TransformToRobot does its first part
 * inside the call and shows the robot 3 s later; TransformToBus waits one frame, then plays the
 * morph and gives back the bus 4 s after that. The fixture uses the school line and lets the bus
 * settle first, so its tests begin at 1.02 s of engine time. A separate test drops bodies with
 * different tags into a water trigger and checks the game status.
 */
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/Log.h"
#include "platform/OnScreenInput.h"
#include "vehicle/LineRig.h"
#include "vehicle/RobotInWater.h"

using namespace engine;
using testrig::Line;
using testrig::Lines;

namespace {
// q and -q are the same rotation, so the sign of the dot product is dropped. For unit quaternions
// a size close to 1 means almost no angle between them.
bool sameRotation(const glm::quat& a, const glm::quat& b) { return std::fabs(glm::dot(a, b)) > 1.0f - 1e-5f; }

class Transformation : public ::testing::Test {
protected:
    // Player 2 is the school line, whose bus starts at x = 0. w has to stand before l, which
    // refers into it.
    Lines w{2};
    Line& l = w.school;
    LogCapture log;

    void SetUp() override {
        // Author the movers off: start must switch them on.
        l.robot->userControl->setEnabled(false);
        l.robot->gft->setEnabled(false);
        l.busControls->setShown(false);
        // This frame runs the start code, so the switches above must come before it. Settling adds
        // 50 frames, which makes 1.02 s in all.
        w.eng.frame(0.02f);
        w.run(1.0f);  // the bus settles on its wheels
    }
    // The bus as the transform button leaves it: hidden below the ground, turned a little.
    void hideBus(glm::vec3 euler = {4, 30, 2}) {
        // Three different angles let the tests tell a full copy of the rotation from a copy of the
        // heading alone.
        l.bus->transform().setEulerAngles(euler);
        const glm::vec3 p = l.bus->transform().position();
        // The shift by 5 and -3 shows that the morph goes to where the bus is now, not to where it
        // started.
        l.bus->transform().setPosition({p.x + 5, -20, p.z - 3});
    }
};
}  // namespace

TEST_F(Transformation, SceneStartShowsTheBusControlsAndSwitchesTheRobotMoversOn) {
    EXPECT_EQ(l.busControls->alpha, 1.0f);
    EXPECT_TRUE(l.busControls->interactable);
    EXPECT_TRUE(l.busControls->blocksRaycasts);
    EXPECT_TRUE(l.robot->userControl->enabled());
    EXPECT_TRUE(l.robot->gft->enabled());
}

TEST_F(Transformation, ToRobotMorphsInsideTheCallAndShowsTheRobotThreeSecondsLater) {
    hideBus();
    const glm::quat busRot = l.bus->transform().rotation();
    l.mt->TransformToRobot();
    // Inside the call.
    EXPECT_TRUE(l.trans->isPlaying());
    EXPECT_FALSE(l.vc->engineRunning());
    EXPECT_EQ(l.busControls->alpha, 0.0f);
    EXPECT_FALSE(l.busControls->interactable);
    EXPECT_FALSE(l.busControls->blocksRaycasts);
    EXPECT_FALSE(l.busCam->activeSelf());
    EXPECT_TRUE(l.robotCam->activeSelf());
    EXPECT_TRUE(l.ftc->enabled());
    EXPECT_FALSE(l.fc->enabled());
    EXPECT_TRUE(l.morph->activeSelf());
    EXPECT_NEAR(glm::distance(l.morph->transform().position(), glm::vec3(5, 2.86f, -3)), 0.0f, 1e-3f);
    EXPECT_EQ(l.morph->transform().position().y, 2.86f);
    EXPECT_TRUE(sameRotation(l.morph->transform().rotation(), busRot));
    EXPECT_TRUE(l.morphAnim->getBool("Check"));
    EXPECT_EQ(w.map->target(), l.morph);
    EXPECT_FALSE(l.robot->obj->activeSelf());

    w.run(2.9f);
    EXPECT_FALSE(l.robot->obj->activeSelf()) << "not before 3 s";
    EXPECT_TRUE(l.trans->isPlaying());
    // The bus keeps falling where it was hidden; only its x and z matter to the robot.
    const glm::vec3 busAt = l.bus->transform().position();
    w.eng.frame(0.02f);
    ASSERT_FALSE(l.robot->obj->activeSelf());
    // 145 + 1 + 4 frames make 150, which is exactly 3 s after the call. The robot has to appear by
    // then.
    for (int i = 0; i < 4 && !l.robot->obj->activeSelf(); ++i) w.eng.frame(0.02f);
    ASSERT_TRUE(l.robot->obj->activeSelf());
    EXPECT_NEAR(w.eng.time(), 1.04 + 3.0, 0.021);
    EXPECT_FALSE(l.trans->isPlaying());
    EXPECT_FALSE(l.ftc->enabled());
    EXPECT_TRUE(l.fc->enabled());
    const glm::vec3 rp = l.robot->obj->transform().position();
    EXPECT_NEAR(rp.x, busAt.x, 1e-4f);
    EXPECT_NEAR(rp.z, busAt.z, 1e-4f);
    EXPECT_EQ(rp.y, 1.48f) << "an absolute height";
    EXPECT_TRUE(sameRotation(l.robot->obj->transform().rotation(), busRot)) << "all three axes";
    EXPECT_TRUE(log.has(LogLevel::Info, "robot position"));
    EXPECT_FALSE(l.morph->activeSelf());
    EXPECT_EQ(w.map->target(), l.robot->obj);
    EXPECT_TRUE(l.robotControls->activeSelf());
    EXPECT_TRUE(l.flyImage->shown());
    EXPECT_TRUE(l.joyImage->shown());
    EXPECT_TRUE(l.backImage->shown());
    EXPECT_FALSE(l.morphAnim->getBool("Check"));
    EXPECT_EQ(Camera::active(w.eng), l.robotCam->getComponent<Camera>());
}

TEST_F(Transformation, AGlobalTimeScaleOfZeroHoldsTheSequence) {
    l.mt->TransformToRobot();
    w.eng.setTimeScale(0.0f);
    // 500 frames pass while scaled time stands still, so the 3 s wait makes no progress; 151
    // frames at normal speed then finish it.
    w.run(10.0f);
    EXPECT_FALSE(l.robot->obj->activeSelf());
    EXPECT_TRUE(l.morph->activeSelf());
    w.eng.setTimeScale(1.0f);
    w.run(3.02f);
    EXPECT_TRUE(l.robot->obj->activeSelf());
}

TEST_F(Transformation, ToBusWaitsAFrameThenMorphsAndTheBusIsDrivableFourSecondsLater) {
    l.mt->TransformToRobot();
    w.run(3.1f);
    ASSERT_TRUE(l.robot->obj->activeSelf());
    l.robot->obj->transform().setPosition({12, -30, 7});  // buried by the back button
    l.robot->obj->transform().setEulerAngles({0, 200, 3});
    const glm::quat robotRot = l.robot->obj->transform().rotation();
    l.mt->TransformToBus();
    // Nothing inside the call.
    EXPECT_FALSE(l.trans->isPlaying());
    EXPECT_TRUE(l.flyImage->shown());
    EXPECT_TRUE(l.robotControls->activeSelf());
    EXPECT_FALSE(l.morph->activeSelf());
    EXPECT_EQ(w.map->target(), l.robot->obj);

    // The first part of the sequence happens in this frame, and the 4 s wait counts from here.
    w.eng.frame(0.02f);
    EXPECT_TRUE(l.trans->isPlaying());
    EXPECT_FALSE(l.flyImage->shown());
    EXPECT_FALSE(l.joyImage->shown());
    EXPECT_FALSE(l.backImage->shown());
    EXPECT_FALSE(l.robotControls->activeSelf());
    EXPECT_TRUE(l.morph->activeSelf());
    EXPECT_EQ(w.map->target(), l.morph);
    EXPECT_TRUE(l.ftc->enabled());
    EXPECT_FALSE(l.fc->enabled());
    const glm::vec3 robotAt = l.robot->obj->transform().position();
    EXPECT_NEAR(glm::distance(l.morph->transform().position(), glm::vec3(robotAt.x, 2.86f, robotAt.z)), 0.0f, 1e-4f);
    EXPECT_TRUE(sameRotation(l.morph->transform().rotation(), robotRot));
    EXPECT_TRUE(l.morphAnim->getBool("Check2"));
    EXPECT_FALSE(l.vc->engineRunning());

    w.run(3.9f);
    EXPECT_FALSE(l.busCam->activeSelf()) << "not before 4 s";
    while (!l.busCam->activeSelf() && w.eng.time() < 20) w.eng.frame(0.02f);
    const glm::vec3 robotNow = l.robot->obj->transform().position();
    EXPECT_FALSE(l.trans->isPlaying());
    EXPECT_FALSE(l.robotCam->activeSelf());
    const glm::vec3 bp = l.bus->transform().position();
    EXPECT_NEAR(bp.x, robotNow.x, 1e-3f);
    EXPECT_NEAR(bp.z, robotNow.z, 1e-3f);
    // 2.86 is above the resting height of about 1.84, so the bus drops the last metre onto its
    // wheels.
    EXPECT_EQ(bp.y, 2.86f);
    EXPECT_TRUE(sameRotation(l.bus->transform().rotation(), l.robot->obj->transform().rotation()));
    EXPECT_EQ(w.map->target(), l.bus);
    EXPECT_TRUE(l.vc->engineRunning());
    EXPECT_FALSE(l.morph->activeSelf());
    EXPECT_EQ(l.busControls->alpha, 1.0f);
    EXPECT_TRUE(l.busControls->interactable);
    EXPECT_FALSE(l.morphAnim->getBool("Check"));
    EXPECT_TRUE(l.morphAnim->getBool("Check2")) << "never cleared";
    EXPECT_TRUE(l.robot->obj->activeSelf()) << "the caller hides the robot; the sequence leaves it";
}

TEST_F(Transformation, ABusBackFromHidingLandsOnItsWheelsAndDrives) {
    hideBus({0, 30, 0});
    l.mt->TransformToRobot();
    // Speed gained in this fall must not come back with the bus, or it would hit the ground hard
    // and not be at rest in time.
    w.run(20.0f);  // the hidden bus falls all this time
    l.robot->gft->RobotPos();
    l.mt->TransformToBus();
    // One frame and the 4 s wait leave just under 1 s for the bus to drop from 2.86 and come to
    // rest at 1.84.
    w.run(5.0f);
    EXPECT_NEAR(l.bus->transform().position().y, 1.84f, 0.05f);
    EXPECT_EQ(l.vc->drive()->wheelsOnGround(), 4);
    w.eng.service<OnScreenInput>().setAxis("Throttle", 1);
    w.run(1.0f);
    EXPECT_GT(l.vc->forwardSpeed(), 1.5f);
}

TEST_F(Transformation, ARobotBackFromBeingBuriedLandsOnTheGround) {
    l.mt->TransformToRobot();
    w.run(3.1f);
    l.robot->gft->RobotPos();  // buried at -30, and falling from there
    w.run(20.0f);
    hideBus({0, 30, 0});
    l.mt->TransformToRobot();
    // The 3 s wait leaves 2 s to drop from 1.48. Ending below that height but not under -0.1 means
    // the ground held the robot.
    w.run(5.0f);
    const float y = l.robot->obj->transform().position().y;
    EXPECT_GT(y, -0.1f);
    EXPECT_LT(y, 1.48f);
}

TEST_F(Transformation, ABusHiddenWhileDrivingBecomesTheRobotWhereTheMorphPlayed) {
    w.eng.service<OnScreenInput>().setAxis("Throttle", 1);
    w.run(4.0f);
    w.eng.service<OnScreenInput>().setAxis("Throttle", 0);
    // At 8 units a second a bus that kept its speed would cover 24 units during the 3 s wait. The
    // robot takes its x and z from the bus at the end of that wait, so it meets the morph if
    // hiding also stops the bus.
    ASSERT_GT(l.vc->forwardSpeed(), 8.0f);
    l.ce->SetTransformMinusY(-20);  // as the transform button hides it
    l.mt->TransformToRobot();
    const glm::vec3 morphAt = l.morph->transform().position();
    w.run(3.1f);
    ASSERT_TRUE(l.robot->obj->activeSelf());
    const glm::vec3 rp = l.robot->obj->transform().position();
    EXPECT_NEAR(glm::distance(glm::vec2(rp.x, rp.z), glm::vec2(morphAt.x, morphAt.z)), 0.0f, 0.05f);
}

TEST_F(Transformation, ASecondCallRunsASecondSequenceAlongside) {
    l.mt->TransformToRobot();
    w.run(1.0f);
    l.mt->TransformToRobot();
    w.run(2.1f);
    // At 3.1 s the first sequence has ended and hidden the morph that both share, while the
    // second, begun at 1.0 s, still waits until 4.0 s.
    EXPECT_EQ(log.count(LogLevel::Info, "robot position"), 1);
    EXPECT_FALSE(l.morph->activeSelf());
    w.run(1.0f);
    EXPECT_EQ(log.count(LogLevel::Info, "robot position"), 2);
}

TEST_F(Transformation, AMissingReferenceStopsTheStepWithANullReferenceAndKeepsWhatWasDone) {
    // The robot camera is needed after the sound, engine and bus camera steps and before the
    // morph, which splits the sequence into steps done and steps skipped.
    l.mt->p2.cam = nullptr;
    l.mt->TransformToRobot();
    EXPECT_EQ(log.countContaining(LogLevel::Error, "NullReferenceException"), 1) << log.dump();
    EXPECT_EQ(log.countContaining(LogLevel::Error, "(field cam) at MyTransformation"), 1) << log.dump();
    EXPECT_TRUE(l.trans->isPlaying());
    EXPECT_FALSE(l.vc->engineRunning());
    EXPECT_FALSE(l.busCam->activeSelf());
    EXPECT_FALSE(l.morph->activeSelf()) << "later steps skipped";
    // Runs past the 3 s mark: the sequence ended with the error, so the robot does not appear and
    // no second error is logged.
    w.run(4.0f);
    EXPECT_FALSE(l.robot->obj->activeSelf());
    EXPECT_EQ(log.countContaining(LogLevel::Error, "NullReferenceException"), 1);
}

TEST(RobotInWater, ARobotFallingInLosesTheLevelAndNothingElseDoes) {
    struct Case {
        const char* tag;
        bool loses;
    } cases[] = {{"Robot", true}, {"bus", false}, {"passenger", false}};
    for (const Case& c : cases) {
        // The status lives in a shared object and would otherwise carry over from the case before.
        game::GameManager::Reset();
        Engine eng;
        LogCapture log;
        SceneObject* water = eng.create("Water");
        auto* box = water->addComponent<BoxCollider>();
        box->setSize({20, 2, 20});
        // As a trigger the box lets the body fall through and reports the entry, where a solid box
        // would stop it.
        box->setIsTrigger(true);
        water->addComponent<game::RobotInWater>();
        SceneObject* faller = eng.create("Faller");
        faller->setTag(c.tag);
        // From height 5 the body needs far less than the 2 s given to reach the water surface at y
        // = 1.
        faller->transform().setPosition({0, 5, 0});
        faller->addComponent<Rigidbody>();
        faller->addComponent<CapsuleCollider>();
        for (int i = 0; i < 100; ++i) eng.frame(0.02f);
        EXPECT_EQ(game::GameManager::Instance().GameStatus == "Loose", c.loses) << c.tag;
        EXPECT_EQ(log.count(LogLevel::Info, "robot"), c.loses ? 1 : 0) << c.tag << log.dump();
        game::GameManager::Reset();
    }
}

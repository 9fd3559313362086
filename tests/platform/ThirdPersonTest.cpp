/*
 * Drives a walking character from on-screen axes and checks its heading, speed and animator
 * values. Walker builds a camera and a body with the character and its user control; the tests set
 * axes on the OnScreenInput service, step 0.02 s frames and read the result from the transform,
 * the rigidbody and the animator. Axis values stay held until they are set again.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/CapsuleCollider.h"
#include "platform/Engine.h"
#include "platform/OnScreenInput.h"
#include "platform/Rigidbody.h"
#include "platform/ThirdPersonCharacter.h"
#include "platform/ThirdPersonUserControl.h"

using namespace engine;

namespace {
struct Walker {
    // Must come first: the initialisers below run in declaration order and create their objects in
    // it.
    Engine eng;
    SceneObject* cam = eng.create("camera");
    SceneObject* body = eng.create("walker");
    Rigidbody* rb = body->addComponent<Rigidbody>();
    Animator* anim = body->addComponent<Animator>();
    ThirdPersonCharacter* character = body->addComponent<ThirdPersonCharacter>();
    ThirdPersonUserControl* control = body->addComponent<ThirdPersonUserControl>();
    Walker(float cameraYaw) {
        cam->addComponent<Camera>();
        // The camera also looks 20 degrees down, yet the tests expect the full moveSpeed on the
        // ground plane, so the tilt must not shorten the walk.
        cam->transform().setEulerAngles({20, cameraYaw, 0});
        body->addComponent<CapsuleCollider>()->setCenter({0, 1, 0});
        rb->setConstraints(RigidbodyConstraints::FreezeRotation);
        anim->addParameter("Forward", AnimatorParameterType::Float);
        anim->addParameter("Turn", AnimatorParameterType::Float);
    }
    float heading() const {
        const glm::vec3 f = body->transform().forward();
        // Degrees from +Z toward +X, so a forward of (1, 0, 0) gives 90.
        return glm::degrees(std::atan2(f.x, f.z));
    }
};
}  // namespace

TEST(ThirdPersonCharacter, WalksRelativeToTheCameraTurningTowardItsMotion) {
    // The wanted heading is the camera yaw plus the angle of the stick: yaw 45 with h = 1, which
    // is 90 to the right, gives 135.
    struct Case {
        float cameraYaw, h, v;
        float wantHeading;
    } cases[] = {{0, 0, 1, 0}, {90, 0, 1, 90}, {0, 1, 0, 90}, {0, -1, 0, -90}, {-90, 0, 1, -90}, {45, 1, 0, 135}};
    for (const Case& c : cases) {
        Walker w(c.cameraYaw);
        w.eng.service<OnScreenInput>().setAxis("Horizontal", c.h);
        w.eng.service<OnScreenInput>().setAxis("Vertical", c.v);
        w.eng.frame(0.02f);
        if (std::fabs(c.wantHeading) > 10.0f) {
            EXPECT_LT(std::fabs(w.heading()), std::fabs(c.wantHeading)) << "turns over time, not at once";
        }
        for (int i = 0; i < 50; ++i) w.eng.frame(0.02f);
        EXPECT_NEAR(w.heading(), c.wantHeading, 0.5f) << c.cameraYaw << " " << c.h << " " << c.v;
        const glm::vec3 vel = w.rb->velocity();
        EXPECT_NEAR(glm::length(glm::vec2(vel.x, vel.z)), w.character->moveSpeed, 0.05f);
        EXPECT_NEAR(w.anim->getFloat("Forward"), 1.0f, 0.01f);
        EXPECT_NEAR(w.anim->getFloat("Turn"), 0.0f, 0.01f);
    }
}

TEST(ThirdPersonCharacter, SwitchingTheUserInputOffStopsTheWalk) {
    Walker w(0);
    w.eng.service<OnScreenInput>().setAxis("Vertical", 1.0f);
    for (int i = 0; i < 10; ++i) w.eng.frame(0.02f);
    ASSERT_GT(w.rb->velocity().z, 1.0f);
    w.control->setEnabled(false);
    // Masks out vertical speed. No frame runs in between, so setEnabled itself has to stop the
    // walk.
    EXPECT_NEAR(glm::length(w.rb->velocity() * glm::vec3(1, 0, 1)), 0.0f, 1e-6f);
    w.eng.service<OnScreenInput>().setAxis("Horizontal", 1.0f);
    for (int i = 0; i < 10; ++i) w.eng.frame(0.02f);
    EXPECT_NEAR(w.heading(), 0.0f, 1e-3f) << "no more turning while input is off";
    w.control->setEnabled(true);
    for (int i = 0; i < 50; ++i) w.eng.frame(0.02f);
    // Both axes are still held at 1, so the goal is the diagonal, atan2(1, 1) = 45 degrees.
    EXPECT_NEAR(w.heading(), 45.0f, 0.5f);
}

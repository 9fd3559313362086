/*
 * Checks three small movers by running a real Engine at fixed frame lengths and comparing
 * positions. The bus test covers a whole second of sideways input, while both camera followers go
 * through one shared template that checks their lag behind a target one physics step at a time.
 */
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "vehicle/BusMove.h"
#include "vehicle/Camerafollow.h"
#include "vehicle/cameramovement.h"

using namespace engine;

// Full input moves 5 units a second, so 0.5 gives 2.5. An input of exactly 0.1 still counts as
// inside the dead zone.
TEST(BusMove, SlidesRightOnlyPastTheDeadZone) {
    struct Case {
        float input;
        float yaw;
        glm::vec3 wantAfterOneSecond;
    } cases[] = {
        {1.0f, 0.0f, {5, 0, 0}},
        {0.5f, 0.0f, {2.5f, 0, 0}},
        {1.0f, 90.0f, {0, 0, -5}},  // along its own x axis
        {0.1f, 0.0f, {0, 0, 0}},    // at the dead zone
        {-1.0f, 0.0f, {0, 0, 0}},   // leftward does nothing
    };
    for (const Case& c : cases) {
        Engine eng;
        SceneObject* bus = eng.create("bus");
        bus->transform().setEulerAngles({0, c.yaw, 0});
        bus->addComponent<game::BusMove>();
        eng.service<Input>().setAxis("Horizontal", c.input);
        // 50 frames of 0.02 s make one second; the tolerance below absorbs the rounding of that
        // many small moves.
        for (int i = 0; i < 50; ++i) eng.frame(0.02f);
        const glm::vec3 p = bus->transform().position();
        EXPECT_NEAR(glm::distance(p, c.wantAfterOneSecond), 0.0f, 1e-3f)
            << "input " << c.input << " yaw " << c.yaw << " at " << p.x << "," << p.y << "," << p.z;
    }
}

// The two followers name their target field differently, so the caller passes a pointer to that
// member.
template <class Follower>
void expectOffsetFollowerClosesATenthPerStep(Ref<SceneObject> Follower::*targetField) {
    Engine eng;
    SceneObject* target = eng.create("target");
    SceneObject* cam = eng.create("cam");
    cam->transform().setPosition({0, 3, -6});
    cam->transform().setEulerAngles({15, 0, 0});
    auto* f = cam->addComponent<Follower>();
    f->*targetField = target;
    eng.frame(0.02f);  // start: offset taken, first step at zero gap
    EXPECT_EQ(f->offset, glm::vec3(0, 3, -6));
    target->transform().setPosition({10, 0, 0});
    // If the offset turned too, (0, 3, -6) would become (-6, 3, 0) and the camera would head for x
    // = 4 instead of 10.
    target->transform().setEulerAngles({0, 90, 0});  // the offset does not turn with it
    float gap = 10.0f;
    for (int step = 0; step < 3; ++step) {
        eng.frame(0.02f);
        // The gap runs 9, 8.1, 7.29, which puts the camera at x = 1, 1.9 and 2.71.
        gap *= 0.9f;
        EXPECT_NEAR(cam->transform().position().x, 10.0f - gap, 1e-4f) << "step " << step;
        EXPECT_NEAR(cam->transform().position().y, 3.0f, 1e-5f);
        EXPECT_NEAR(cam->transform().position().z, -6.0f, 1e-5f);
    }
    EXPECT_NEAR(cam->transform().eulerAngles().x, 15.0f, 1e-3f) << "rotation untouched";
    // A frame without a physics step leaves it where it is.
    const glm::vec3 before = cam->transform().position();
    // 0.005 s is too short to complete a 0.02 s step, so the position must match exactly.
    eng.frame(0.005f);
    EXPECT_EQ(cam->transform().position(), before);
}

TEST(OffsetFollowers, CloseATenthOfTheGapPerPhysicsStep) {
    expectOffsetFollowerClosesATenthPerStep<game::Camerafollow>(&game::Camerafollow::robot);
    expectOffsetFollowerClosesATenthPerStep<game::cameramovement>(&game::cameramovement::target);
}

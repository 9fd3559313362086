/*
 * Steps a camera that follows a target through engine frames and compares its place and heading
 * with values worked out independently. Rig ties one camera component to one target, so the same
 * checks serve both follower types. The tests cover the resting distance, walls in the line of
 * sight, smoothed turning, a tilted target, fixed viewpoints and a missing target. The heading
 * helper gives angles from -180 to 180, and expected values are written in that range.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/Engine.h"
#include "platform/BoxCollider.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Transform.h"
#include "vehicle/FollowCamera.h"
#include "vehicle/FollowTransformationcamera.h"

using namespace engine;

namespace {
glm::vec3 expectedSpot(const glm::vec3& target, float yaw, float pitch, float height, float d) {
    const glm::vec3 forward = eulerToQuat({pitch, yaw, 0}) * glm::vec3(0, 0, 1);
    return target + glm::vec3(0, height, 0) - forward * d;
}

float heading(const Transform& t) {
    // The angle is 0 along +z and 90 along +x, so a target turned to 190 degrees reads as -170.
    const glm::vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

template <class Follower>
struct Rig {
    // Members are initialised in the order written, so the engine has to stay first: the objects
    // below are created through it.
    Engine eng;
    SceneObject* target = eng.create("target");
    SceneObject* cam = eng.create("camera");
    Follower* follow = cam->addComponent<Follower>();
    Rig() { follow->target = target; }
};
}  // namespace

TEST(OrbitFollowers, WithNothingInTheWayTheCameraKeepsTheFullDistanceAtTheFixedPitch) {
    auto check = [](auto& rig, float wantDistance) {
        rig.target->transform().setPosition({3, 2, -4});
        rig.eng.frame(0.02f);
        const glm::vec3 want = expectedSpot({3, 2, -4}, 0, 20, 1, wantDistance);
        EXPECT_NEAR(glm::distance(rig.cam->transform().position(), want), 0.0f, 1e-4f);
        // The distance is measured from the look point one unit above the target, not from the
        // target itself.
        EXPECT_NEAR(glm::distance(rig.cam->transform().position(), glm::vec3(3, 3, -4)), wantDistance, 1e-4f);
        EXPECT_NEAR(rig.cam->transform().eulerAngles().x, 20.0f, 1e-3f);
    };
    Rig<game::FollowCamera> a;
    check(a, 5.0f);
    Rig<game::FollowTransformationcamera> b;
    check(b, 6.0f);
}

TEST(OrbitFollowers, AWallInTheLineOfSightBringsTheCameraToItsSurface) {
    // The wall is on layer 8, so only the mask with that layer shortens the view. The surface is 3
    // units behind the look point but the view slopes by 20 degrees, so the distance along it is 3
    // / cos 20, about 3.19.
    struct Case {
        int mask;
        float wantDistance;
    } cases[] = {{LayerMask::Nothing, 5.0f}, {LayerMask::of(8), 3.0f / std::cos(glm::radians(20.0f))},
                 {LayerMask::of(9), 5.0f}};
    for (const Case& c : cases) {
        // A new rig for each case keeps an earlier wall or camera position out of the result.
        Rig<game::FollowCamera> rig;
        // A wall across the view 3 units behind the target, its near face at z = -3.
        SceneObject* wall = rig.eng.create("wall");
        wall->setLayer(8);
        wall->transform().setPosition({0, 0, -3.5f});
        wall->addComponent<BoxCollider>()->setSize({20, 20, 1});
        rig.follow->lineOfSightMask = c.mask;
        rig.eng.frame(0.02f);
        const glm::vec3 look(0, 1, 0);
        const glm::vec3 cam = rig.cam->transform().position();
        EXPECT_NEAR(glm::distance(cam, look), c.wantDistance, 1e-3f) << "mask " << c.mask;
        if (c.mask == LayerMask::of(8)) {
            EXPECT_NEAR(cam.z, -3.0f, 1e-3f) << "exactly on the surface";
        }
    }
}

TEST(OrbitFollowers, ASharpTurnSwingsTheShortWayOverTheSmoothingTime) {
    struct Case {
        float turnTo;
        float wantEnd;  // heading the camera ends at, in -180..180
    } cases[] = {{170.0f, 170.0f}, {190.0f, -170.0f}, {-100.0f, -100.0f}};
    for (const Case& c : cases) {
        Rig<game::FollowCamera> rig;
        // One frame before the turn puts the camera behind the target at heading 0, which is where
        // the comparison starts.
        rig.eng.frame(0.02f);
        rig.target->transform().setEulerAngles({0, c.turnTo, 0});
        float previous = 0.0f;
        for (int i = 1; i <= 100; ++i) {
            rig.eng.frame(0.02f);
            const float h = heading(rig.cam->transform());
            // The step is multiplied by the sign of the expected end, so progress counts as
            // positive in both directions. For 190 the camera must go from 0 down to -170; turning
            // the long way would fail in the first frames.
            ASSERT_GE((h - previous) * (c.wantEnd > 0 ? 1.0f : -1.0f), -1e-3f) << "one way only, frame " << i;
            previous = h;
            if (i == 1) {
                EXPECT_LT(std::fabs(h), std::fabs(c.wantEnd) * 0.2f) << "not at once";
            }
            // Frame 15 is 0.3 s after the turn. For a turn to 170 the heading should then be near
            // 102.
            if (i == 15) {
                EXPECT_NEAR(h / c.wantEnd, 0.6f, 0.05f) << "about 60 % after 0.3 s";
            }
        }
        EXPECT_NEAR(previous, c.wantEnd, 0.1f);
    }
}

TEST(OrbitFollowers, PitchStaysFixedWhileTheTargetClimbsPitchesAndRolls) {
    Rig<game::FollowCamera> rig;
    rig.target->transform().setEulerAngles({-40, 30, 25});
    // The target moves 15 units over 3 s, long enough for the yaw to catch up with 30 degrees.
    // Pitch and roll must not be taken over from the target.
    for (int i = 0; i < 150; ++i) {
        rig.target->transform().translate({0, 0.1f, 0}, true);
        rig.eng.frame(0.02f);
    }
    const glm::vec3 e = rig.cam->transform().eulerAngles();
    EXPECT_NEAR(e.x, 20.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, rig.target->transform().eulerAngles().y, 0.05f);
    const glm::vec3 look = rig.target->transform().position() + glm::vec3(0, 1, 0);
    // The full distance holds right after a move, so the position follows the target without lag
    // even though the turn is smoothed.
    EXPECT_NEAR(glm::distance(rig.cam->transform().position(), look), 5.0f, 1e-3f);
}

TEST(OrbitFollowers, CameraSwitchCyclesThroughTheViewpointsAndEachComponentKeepsItsOwn) {
    Engine eng;
    SceneObject* target = eng.create("target");
    SceneObject* cam = eng.create("camera");
    auto* follow = cam->addComponent<game::FollowCamera>();
    auto* morph = cam->addComponent<game::FollowTransformationcamera>();
    // Both components sit on the same camera. With this one disabled, only the other moves it in a
    // frame, while direct calls to CameraSwitch still work.
    morph->setEnabled(false);
    follow->target = target;
    morph->target = target;
    for (int i = 0; i < 3; ++i) {
        SceneObject* view = eng.create("view");
        view->transform().setPosition({10.0f * (i + 1), 5, 0});
        view->transform().setEulerAngles({0, 90, 0});
        follow->cameraSwitchView.push_back(view);
    }
    // Three viewpoints give four states: 0 is follow mode and 1 to 3 are the views, so the fourth
    // call is back at 0.
    int seen[4];
    for (int& s : seen) {
        follow->CameraSwitch();
        s = follow->Switch;
    }
    EXPECT_EQ(std::vector<int>(seen, seen + 4), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(morph->Switch, 0);
    morph->CameraSwitch();
    EXPECT_EQ(morph->Switch, 0) << "no viewpoints: always follow mode";

    // Fixed viewpoint 2: the position jumps, the rotation covers about dt x 5 of the remaining
    // turn each frame (normalised interpolation: a little less on wide turns).
    follow->CameraSwitch();
    // Two calls from 0 select state 2, which is the second list entry, at x = 20.
    follow->CameraSwitch();
    eng.frame(0.02f);
    EXPECT_EQ(cam->transform().position(), glm::vec3(20, 5, 0));
    // The camera starts at heading 0 and the view at 90, so the first frame covers 0.02 x 5 = 0.1
    // of the turn, or 9 degrees. The next covers a tenth of the remaining 81 and reaches about
    // 17.1.
    EXPECT_NEAR(heading(cam->transform()), 9.0f, 0.8f);
    eng.frame(0.02f);
    EXPECT_NEAR(heading(cam->transform()), 9.0f + 81.0f * 0.1f, 1.5f);
    for (int i = 0; i < 100; ++i) eng.frame(0.02f);
    EXPECT_NEAR(heading(cam->transform()), 90.0f, 0.1f);
}

TEST(OrbitFollowers, AMissingTargetLogsANullReferenceEveryFrameAndNothingElse) {
    Rig<game::FollowCamera> rig;
    LogCapture log;
    // This replaces the target the rig assigned. Two frames must give two errors, so the component
    // keeps trying after a failure instead of stopping.
    rig.follow->target = nullptr;
    rig.eng.frame(0.02f);
    rig.eng.frame(0.02f);
    EXPECT_EQ(log.countContaining(LogLevel::Error, "NullReferenceException: Object reference not set to an instance of an object (field target) at FollowCamera.LateUpdate"), 2)
        << log.dump();
}

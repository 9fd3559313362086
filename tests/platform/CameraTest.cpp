/*
 * Checks which camera is chosen for drawing and that the camera matrices keep the engine's axes.
 * Selection looks at live cameras, takes the greatest depth and, on a tie, the one made first.
 */
#include <gtest/gtest.h>
#include <glm/vec4.hpp>

#include "platform/Camera.h"
#include "platform/Engine.h"

using namespace engine;

TEST(Camera, TheDrawnCameraIsTheLiveOneWithTheGreatestDepth) {
    Engine eng;
    EXPECT_EQ(Camera::active(eng), nullptr);
    auto make = [&](const char* name, float depth) {
        auto* c = eng.create(name)->addComponent<Camera>();
        c->depth = depth;
        return c;
    };
    Camera* low = make("low", -1);
    Camera* high = make("high", 5);
    Camera* tie = make("tie", 5);
    EXPECT_EQ(Camera::active(eng), high) << "the first made wins a tie";
    // The two steps cover both ways of dropping out: an inactive object here, then a disabled
    // component on an active object.
    high->sceneObject().setActive(false);
    EXPECT_EQ(Camera::active(eng), tie);
    tie->setEnabled(false);
    EXPECT_EQ(Camera::active(eng), low);
}

TEST(Camera, ViewKeepsTheEngineAxes) {
    Engine eng;
    auto* cam = eng.create("cam")->addComponent<Camera>();
    // From here the point (2, 1, 0) is 10 ahead, 2 to the right and 1 up, as the unrotated camera
    // looks along +Z.
    cam->transform().setPosition({0, 0, -10});
    // A point ahead and to the right of the camera lands right of the screen centre.
    const glm::vec4 clip = cam->projectionMatrix(16.0f / 9.0f) * cam->viewMatrix() * glm::vec4(2, 1, 0, 1);
    // Must hold before the divisions below: a point behind the camera has a negative w, which
    // would flip the signs of x and y.
    ASSERT_GT(clip.w, 0.0f) << "in front";
    EXPECT_GT(clip.x / clip.w, 0.0f);
    EXPECT_GT(clip.y / clip.w, 0.0f);
    EXPECT_LT(clip.z / clip.w, 1.0f);
}

/*
 * Pins down the engine's rotation convention, the conversion between Euler angles and quaternions,
 * and how a change of parent treats placement. Cases run on objects in a fresh Engine or straight
 * on the conversion functions, and expectVec compares vectors component by component within 1e-4.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/Engine.h"

using namespace engine;

namespace {

void expectVec(const glm::vec3& a, const glm::vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(Transform, EulerConventionAndAxes) {
    // The last case fixes the order of rotation: roll first tips up to -X, then yaw 90 carries -X
    // to +Z. The other way round, up would end at -X.
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward;
        glm::vec3 up;
    };
    // Y up, Z forward, X right: yaw 90 faces +X, pitch 90 faces down, roll 90 tips up to -X.
    for (Case c : {Case{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}, Case{{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},
                   Case{{90, 0, 0}, {0, -1, 0}, {0, 0, 1}}, Case{{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},
                   Case{{0, 90, 90}, {1, 0, 0}, {0, 0, 1}}}) {
        Engine eng;
        SceneObject* o = eng.create();
        o->transform().setEulerAngles(c.euler);
        expectVec(o->transform().forward(), c.forward, "forward");
        expectVec(o->transform().up(), c.up, "up");
    }
}

TEST(Transform, EulerRoundTripInZeroTo360) {
    for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(350, 270, 5), glm::vec3(0, 180, 0), glm::vec3(45, 0, 300)}) {
        const glm::vec3 back = quatToEuler(eulerToQuat(e));
        const glm::quat a = eulerToQuat(e), b = eulerToQuat(back);
        // q and -q are the same rotation, so the absolute dot product is compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    expectVec(quatToEuler(eulerToQuat({10, 20, 30})), {10, 20, 30}, "exact angles");
}

TEST(Transform, ParentChangeKeepsWorldPlacement) {
    Engine eng;
    SceneObject* parent = eng.create("P");
    parent->transform().setPosition({5, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    SceneObject* child = eng.create("C");
    child->transform().setPosition({5, 0, 3});
    child->setParent(parent);
    expectVec(child->transform().position(), {5, 0, 3}, "world position kept");
    // The child lies 3 along world +Z from the parent. With the parent yawed by 90, its own X axis
    // points to world -Z, so locally that is -3 on X.
    expectVec(child->transform().localPosition(), {-3, 0, 0}, "local position");
    parent->transform().setPosition({0, 0, 0});
    expectVec(child->transform().position(), {0, 0, 3}, "moves with the parent");
    child->setParent(nullptr);
    expectVec(child->transform().position(), {0, 0, 3}, "unparented in place");
    EXPECT_TRUE(parent->children().empty());
}

}  // namespace

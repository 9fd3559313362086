/*
 * Moves a rider toward a target by calling the trigger hooks of passengermove and OnTrigger by
 * hand and then running frames of a sixtieth of a second. A reported contact asks for movement;
 * the frames after it turn the rider about the vertical and step it, at 1 unit a second for
 * passengermove and 4 for OnTrigger, unless the target is too close. The last test covers
 * Setposition, which sets an object's height.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/BoxCollider.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "transport/OnTrigger.h"
#include "transport/Setposition.h"
#include "transport/passengermove.h"

using namespace engine;
using game::OnTrigger;
using game::passengermove;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A rider facing +z at the origin and a target object (tagged as the rider's component looks
// for it) `distance` away along +x and `height` higher. The trigger hooks are called as the
// physics service calls them.
struct ApproachScene {
    Engine eng;
    SceneObject* rider = nullptr;
    SceneObject* target = nullptr;
    Collider* targetVolume = nullptr;

    ApproachScene(const char* targetTag, float distance, float height = 0.0f) {
        // The target is created before the rider and its component, since OnTrigger looks it up
        // when created.
        target = eng.create("Target");
        target->setTag(targetTag);
        target->transform().setPosition({distance, height, 0.0f});
        targetVolume = target->addComponent<BoxCollider>();
        rider = eng.create("Rider");
    }
    float horizontalDistance() const {
        glm::vec3 d = target->transform().position() - rider->transform().position();
        return glm::length(glm::vec3(d.x, 0.0f, d.z));
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) eng.frame(kDt);
    }
};

struct ApproachCase {
    const char* name;
    bool fast;          // OnTrigger toward "player1" instead of passengermove toward "bus"
    float distance;
    float height;
    int frames;
    float expectedMoved;
};

class ApproachStep : public ::testing::TestWithParam<ApproachCase> {};

TEST_P(ApproachStep, TurnsTowardTargetAndStepsAtItsSpeed) {
    const ApproachCase& c = GetParam();
    ApproachScene s(c.fast ? "player1" : "bus", c.distance, c.height);
    Component* mover = c.fast ? static_cast<Component*>(s.rider->addComponent<OnTrigger>())
                              : static_cast<Component*>(s.rider->addComponent<passengermove>());
    s.eng.frame(kDt);  // wakes the components (OnTrigger looks its target up when created)
    mover->onTriggerEnter(*s.targetVolume);
    // One report is enough for the whole run: with no exit sent, the mover keeps stepping in the
    // frames that follow.
    mover->onTriggerStay(*s.targetVolume);
    const glm::vec3 start = s.rider->transform().position();
    s.run(c.frames);

    const glm::vec3 moved = s.rider->transform().position() - start;
    // At 1/60 second a frame, 60 steps come to 1 unit at speed 1 and 4 units at speed 4; from 0.5
    // away no ground is covered.
    EXPECT_NEAR(glm::length(moved), c.expectedMoved, 1e-3f) << c.name;
    EXPECT_NEAR(moved.y, 0.0f, 1e-5f) << "turns about the vertical only";
    // Facing the target's horizontal position: +x.
    EXPECT_NEAR(s.rider->transform().forward().x, 1.0f, 1e-4f) << c.name;
    EXPECT_NEAR(s.rider->transform().forward().y, 0.0f, 1e-4f) << c.name;
}

// passengermove steps one frame after the frame that asked, so 61 frames make 60 steps.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApproachStep,
    ::testing::Values(ApproachCase{"rider, one second from 10 units", false, 10.0f, 2.0f, 61, 1.0f},
                      ApproachCase{"OnTrigger, one second from 10 units", true, 10.0f, 2.0f, 60, 4.0f},
                      ApproachCase{"rider 0.5 from the bus turns only", false, 0.5f, 0.0f, 30, 0.0f},
                      ApproachCase{"OnTrigger 0.5 from its target turns only", true, 0.5f, 0.0f, 30, 0.0f}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ApproachStep, MinimumDistanceIsInclusiveAndMeasuredInSpace) {
    struct Row {
        glm::vec3 target;
        bool moves;
    };
    const Row rows[] = {
        {{0.9f, 0.0f, 0.0f}, true},    // exactly the minimum distance still steps
        {{0.89f, 0.0f, 0.0f}, false},
        {{0.5f, 0.8f, 0.0f}, true},    // 0.94 away in space, 0.5 horizontally
    };
    for (const Row& r : rows) {
        // Each row gets a new scene, so the rider starts from the origin again.
        ApproachScene s("player1", 0.0f);
        s.target->transform().setPosition(r.target);
        auto* mover = s.rider->addComponent<OnTrigger>();
        s.eng.frame(kDt);
        mover->onTriggerStay(*s.targetVolume);
        s.eng.frame(kDt);
        // One step is 4/60, about 0.067, so the tiny threshold separates a step from rounding.
        const bool moved = glm::length(s.rider->transform().position()) > 1e-6f;
        EXPECT_EQ(moved, r.moves) << r.target.x << "," << r.target.y;
    }
}

TEST(ApproachStep, RiderTakesOneLastStepAfterContactEnds) {
    ApproachScene s("bus", 10.0f);
    auto* mover = s.rider->addComponent<passengermove>();
    s.eng.frame(kDt);
    mover->onTriggerEnter(*s.targetVolume);
    mover->onTriggerStay(*s.targetVolume);
    s.run(2);  // asks twice, steps once
    mover->onTriggerExit(*s.targetVolume);
    EXPECT_FALSE(mover->busSeen());
    const float before = s.horizontalDistance();
    s.run(3);
    // The step asked for before the exit is still taken in the first of these three frames and is
    // 1/60 of a unit long; the other two add nothing.
    EXPECT_NEAR(before - s.horizontalDistance(), kDt, 1e-4f);
}

TEST(ApproachStep, OnlyTheTargetObjectItselfCounts) {
    ApproachScene s("bus", 10.0f);
    // This object hangs under the tagged target without carrying the tag itself, so it must not
    // pass for the target through its parent.
    SceneObject* child = s.eng.create("Mirror", s.target);
    Collider* childVolume = child->addComponent<BoxCollider>();
    auto* mover = s.rider->addComponent<passengermove>();
    s.eng.frame(kDt);
    mover->onTriggerEnter(*childVolume);
    mover->onTriggerStay(*childVolume);
    EXPECT_FALSE(mover->busSeen());
    mover->onTriggerStay(*s.targetVolume);
    EXPECT_TRUE(mover->busSeen());
}

TEST(ApproachStep, OnTriggerTracesMaxdisWhileFarAfterItsStep) {
    LogCapture log;
    ApproachScene s("player1", 0.0f);
    // A step is 4/60 and the target starts 2.5 steps beyond 3. After the first and second steps it
    // is still 1.5 and 0.5 steps beyond, which gives two traces; the third step ends below 3.
    s.target->transform().setPosition({3.0f + 4.0f * kDt * 2.5f, 0.0f, 0.0f});  // two steps end 3 or more away
    auto* mover = s.rider->addComponent<OnTrigger>();
    s.eng.frame(kDt);
    mover->onTriggerStay(*s.targetVolume);
    // Drops whatever was logged so far, so the count covers the four frames that follow.
    log.clear();
    s.run(4);
    EXPECT_EQ(log.count(LogLevel::Info, "maxdis"), 2);
}

TEST(Setposition, HeightIsAbsolute) {
    Engine eng;
    SceneObject* o = eng.create("Lift");
    o->transform().setPosition({4.0f, 7.0f, -2.0f});
    auto* sp = o->addComponent<game::Setposition>();
    sp->Transpos();
    // Transpos replaces the height of 7 with 1.9 rather than adding to it, and keeps x and z.
    EXPECT_EQ(o->transform().position(), glm::vec3(4.0f, 1.9f, -2.0f));
    EXPECT_TRUE(sp->callAction("SettransformY", ActionArg::ofFloat(-20.0f)));
    EXPECT_EQ(o->transform().position(), glm::vec3(4.0f, -20.0f, -2.0f));
}

}  // namespace

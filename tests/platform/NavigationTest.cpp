/*
 * Builds small scenes from box colliders and checks the navigation mesh made from them and the
 * agents that walk on it. A scene needs its colliders before the mesh is built, which happens
 * through build(), on an agent's first need of it, or when a scene with agents loads. Agents are
 * then given a destination and the engine is stepped at 60 frames a second, so loops of 60 * n
 * frames stand for n seconds. Arrival is judged on the horizontal distance, with height checked
 * apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/BoxCollider.h"
#include "platform/CapsuleCollider.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/NavMeshAgent.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The collider is centred on the object, so pos is the middle of the box and not its foot.
SceneObject* box(Engine& eng, const std::string& name, glm::vec3 pos, glm::vec3 size) {
    SceneObject* o = eng.create(name);
    o->transform().setPosition(pos);
    o->addComponent<BoxCollider>()->setSize(size);
    return o;
}

// A 30 x 30 yard with its top at height 0 (walkable to about 1 m from its edges), a wall across the middle (x = 0, z from -5 to 5)
// and a pillar at (8, 0, 8).
void yard(Engine& eng) {
    // Centre -0.5 and height 1 put the top at 0. The wall and pillar have their centres at half
    // their height, so they stand on that surface.
    box(eng, "Ground", {0, -0.5f, 0}, {30, 1, 30});
    box(eng, "Wall", {0, 1.5f, 0}, {1, 3, 10});
    box(eng, "Pillar", {8, 2, 8}, {2, 4, 2});
}

// The position is set before the agent is added, so the agent starts out where it is meant to
// stand. At an acceleration of 20 the default speed of 4 is reached in 0.2 s, which keeps starts
// and stops short in the timed loops.
NavMeshAgent* walker(Engine& eng, glm::vec3 pos, float speed = 4.0f) {
    SceneObject* o = eng.create("Rider");
    o->transform().setPosition(pos);
    auto* a = o->addComponent<NavMeshAgent>();
    a->setSpeed(speed);
    a->setAcceleration(20.0f);
    a->setRadius(0.4f);
    return a;
}

// Leaves out y, because the agent's height may differ a little from the ground and has its own
// checks.
float horizontal(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

TEST(Navigation, BuildsFromStaticSolidVolumesOnly) {
    Engine eng;
    yard(eng);
    SceneObject* zone = box(eng, "Zone", {-8, 0, -8}, {4, 4, 4});
    // As a trigger this box must not block, although it covers the point (-8, 0, -8) tested below.
    zone->getComponent<BoxCollider>()->setIsTrigger(true);
    SceneObject* crate = box(eng, "Crate", {-8, 0.5f, 8}, {3, 1, 3});
    // A rigidbody makes the crate movable, so it has to stay out of a mesh built from static
    // volumes.
    crate->addComponent<Rigidbody>();
    Navigation& nav = Navigation::current();
    ASSERT_TRUE(nav.build());
    EXPECT_GT(nav.polygonCount(), 0);
    NavMeshHit hit;
    // Walkable ground, not under the wall or the pillar; the trigger and the body are no obstacles.
    struct Case {
        glm::vec3 p;
        bool onGround;
    };
    for (const Case& c : {Case{{-5, 0, 0}, true}, Case{{0, 0, 0}, false}, Case{{8, 0, 8}, false},
                          Case{{-8, 0, -8}, true}, Case{{-8, 0, 8}, true}}) {
        // The short reach of 0.3 keeps blocked points from finding ground beside the obstacle: the
        // middle of the wall is 0.5 from its faces, that of the pillar 1.
        const bool got = nav.samplePosition(c.p, hit, 0.3f);
        EXPECT_EQ(got && std::abs(hit.position.y) < 0.3f, c.onGround) << c.p.x << "," << c.p.z;
    }
}

TEST(Navigation, AgentWalksAroundAnObstacleToItsDestination) {
    Engine eng;
    yard(eng);
    ASSERT_TRUE(Navigation::current().build());
    NavMeshAgent* a = walker(eng, {-8, 0, 0});
    const glm::vec3 goal(8, 0, 0);
    ASSERT_TRUE(a->setDestination(goal));
    EXPECT_TRUE(a->hasPath());
    float widest = 0.0f;
    bool crossedWall = false;
    // Twelve seconds are ample, as the detour is around 20 long and the agent walks at 4 per
    // second.
    for (int i = 0; i < 60 * 12; ++i) {
        eng.frame(kFrame);
        const glm::vec3 p = a->transform().position();
        widest = std::max(widest, std::abs(p.z));
        // These bounds are the wall's footprint, so an agent that cuts through the wall is caught
        // in whichever frame it is inside.
        if (std::abs(p.x) < 0.5f && std::abs(p.z) < 5.0f) crossedWall = true;
    }
    const glm::vec3 end = a->transform().position();
    EXPECT_LT(horizontal(end, goal), 0.1f);
    EXPECT_NEAR(end.y, 0.0f, 0.25f);
    EXPECT_FALSE(crossedWall);
    EXPECT_GT(widest, 5.0f) << "went round the end of the wall";
    EXPECT_LT(a->remainingDistance(), 0.1f);
    // Arriving clears the path, so hasPath tells a walking agent from one that has finished.
    EXPECT_FALSE(a->hasPath());
    // It faces the way it walked last (towards -z after rounding the wall's end at +z, or +z).
    EXPECT_GT(std::abs(a->transform().forward().x) + std::abs(a->transform().forward().z), 0.9f);
}

TEST(Navigation, RemainingDistanceFollowsThePath) {
    Engine eng;
    yard(eng);
    NavMeshAgent* a = walker(eng, {-8, 0, 0});
    ASSERT_TRUE(a->setDestination({8, 0, 0}));  // builds the mesh on first need
    eng.frame(kFrame);
    // Round the wall: longer than the straight 16.
    EXPECT_GT(a->remainingDistance(), 17.0f);
    // Hugging the wall's corners would give 2 * sqrt(7.5^2 + 5^2) + 1, about 19. The upper bound
    // leaves room for the clearance kept by the agent.
    EXPECT_LT(a->remainingDistance(), 26.0f);
}

// One destination that is not on the mesh. The name becomes part of the test's name, so it has to
// be unique and made of letters, digits or underscores.
struct OffMeshCase {
    const char* name;
    glm::vec3 asked;
    glm::vec3 expected;  // nearest reachable point, horizontally (the pillar: its foot, any side)
    float tolerance;
};

class OffMeshDestination : public ::testing::TestWithParam<OffMeshCase> {};

TEST_P(OffMeshDestination, GoesToTheNearestReachablePoint) {
    const OffMeshCase& c = GetParam();
    Engine eng;
    yard(eng);
    NavMeshAgent* a = walker(eng, {-8, 0, -8}, 6.0f);
    ASSERT_TRUE(a->setDestination(c.asked));
    for (int i = 0; i < 60 * 15; ++i) eng.frame(kFrame);
    const glm::vec3 end = a->transform().position();
    EXPECT_LT(horizontal(end, c.expected), c.tolerance) << end.x << "," << end.y << "," << end.z;
    // destination() reports the reachable point that was chosen, not the one asked for.
    EXPECT_LT(horizontal(a->destination(), c.expected), c.tolerance);
}

// The yard ends at x = 15 and is walkable to about 14, which is where a request for 40 ends up. A
// point 30 above the ground is brought straight down. The pillar may be met on any side, so its
// tolerance takes in half its width plus the agent's clearance, also at a corner.
INSTANTIATE_TEST_SUITE_P(
    Cases, OffMeshDestination,
    ::testing::Values(OffMeshCase{"pastTheEdge", {40, 0, -8}, {14.0f, 0, -8}, 0.5f},
                      OffMeshCase{"highAbove", {-3, 30, -3}, {-3, 0, -3}, 0.3f},
                      OffMeshCase{"insideThePillar", {8, 0, 8}, {8, 0, 8}, 2.2f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Navigation, DisabledAgentLeavesItsObjectWhereItIs) {
    Engine eng;
    LogCapture log;
    yard(eng);
    NavMeshAgent* a = walker(eng, {-8, 0, -8});
    ASSERT_TRUE(a->setDestination({-8, 0, 8}));
    for (int i = 0; i < 30; ++i) eng.frame(kFrame);
    a->setEnabled(false);
    const glm::vec3 held = a->transform().position();
    // Makes sure the agent had set off; otherwise the check that it stays put would also hold for
    // one that never moved.
    EXPECT_GT(held.z, -7.5f);
    for (int i = 0; i < 120; ++i) eng.frame(kFrame);
    // Compared exactly, since a disabled agent must not write to the transform at all.
    EXPECT_EQ(a->transform().position(), held);
    EXPECT_FALSE(a->setDestination({0, 0, 0}));
    EXPECT_TRUE(log.has(LogLevel::Error,
                        "\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh."));
    // Enabled again somewhere else (moved while disabled), it starts from there.
    a->transform().setPosition({5, 0, 5});
    a->setEnabled(true);
    eng.frame(kFrame);
    // The agent takes up the object's new place instead of pulling it back to where it was
    // disabled.
    EXPECT_LT(horizontal(a->transform().position(), {5, 0, 5}), 0.01f);
    EXPECT_TRUE(a->setDestination({5, 0, -5}));
}

TEST(Navigation, StoppingDistanceAndIsStopped) {
    Engine eng;
    yard(eng);
    NavMeshAgent* a = walker(eng, {-8, 0, -8});
    a->setStoppingDistance(2.0f);
    ASSERT_TRUE(a->setDestination({-8, 0, 8}));
    for (int i = 0; i < 30; ++i) eng.frame(kFrame);
    a->setIsStopped(true);
    // Half a second to come to rest before the position is noted, as the agent may still be
    // braking.
    for (int i = 0; i < 30; ++i) eng.frame(kFrame);
    const glm::vec3 held = a->transform().position();
    for (int i = 0; i < 60; ++i) eng.frame(kFrame);
    EXPECT_LT(horizontal(a->transform().position(), held), 0.01f);
    // Walking resumes towards the same destination without another setDestination.
    a->setIsStopped(false);
    for (int i = 0; i < 60 * 8; ++i) eng.frame(kFrame);
    const float left = horizontal(a->transform().position(), {-8, 0, 8});
    EXPECT_LT(left, 2.3f);
    // Together with the line above this brackets the stopping distance of 2: the agent neither
    // halts early nor walks on to the goal.
    EXPECT_GT(left, 1.5f);
}

TEST(Navigation, TimeScaleZeroHoldsAgents) {
    Engine eng;
    yard(eng);
    NavMeshAgent* a = walker(eng, {-8, 0, -8});
    ASSERT_TRUE(a->setDestination({-8, 0, 8}));
    // One frame at normal speed gets the agent under way, so the freeze is tested on a moving one.
    eng.frame(kFrame);
    eng.setTimeScale(0.0f);
    const glm::vec3 held = a->transform().position();
    for (int i = 0; i < 60; ++i) eng.frame(kFrame);
    EXPECT_EQ(a->transform().position(), held);
}

// Counts trigger events on its own object, so that repeated enters or exits show up as well as
// missing ones.
class ZoneCount : public Component {
    ENGINE_COMPONENT(ZoneCount)
public:
    int enters = 0, exits = 0;
    void onTriggerEnter(Collider&) override { ++enters; }
    void onTriggerExit(Collider&) override { ++exits; }
};

TEST(Navigation, RiderWithBodyAndCapsuleWalksIntoAStaticTrigger) {
    Engine eng;
    yard(eng);
    // The door spans x from -9.5 to -6.5 and z from -0.5 to 0.5, right across the straight walk
    // along x = -8.
    SceneObject* zone = box(eng, "Door", {-8, 1, 0}, {3, 2, 1});
    zone->getComponent<BoxCollider>()->setIsTrigger(true);
    auto* count = zone->addComponent<ZoneCount>();

    NavMeshAgent* a = walker(eng, {-8, 1, -8});
    // The object's origin rides 1 above the mesh, matching the start height of 1 and the height
    // expected on arrival.
    a->setBaseOffset(1.0f);
    SceneObject* rider = &a->sceneObject();
    auto* cap = rider->addComponent<CapsuleCollider>();
    cap->setRadius(0.4f);
    auto* rb = rider->addComponent<Rigidbody>();  // dynamic, with gravity: the agent holds it
    // An enabled agent moves the body itself, so the body acts as kinematic though it was set up
    // as dynamic. If gravity also acted on it, the two would fight over the position.
    EXPECT_TRUE(rb->actsKinematic());
    ASSERT_TRUE(a->setDestination({-8, 0, 8}));
    for (int i = 0; i < 60 * 6; ++i) eng.frame(kFrame);
    EXPECT_LT(horizontal(rider->transform().position(), {-8, 0, 8}), 0.1f);
    EXPECT_NEAR(rider->transform().position().y, 1.0f, 0.25f);
    // One pass through must give one pair of events, although the body is moved by the agent and
    // not by forces.
    EXPECT_EQ(count->enters, 1);
    EXPECT_EQ(count->exits, 1);
    // Without its agent the body falls under gravity again.
    a->setEnabled(false);
    EXPECT_FALSE(rb->actsKinematic());
    for (int i = 0; i < 30; ++i) eng.frame(kFrame);
    EXPECT_NEAR(rider->transform().position().y, 1.0f, 0.1f) << "stands on the ground";
}

}  // namespace

namespace {

TEST(Navigation, MeshIsBuiltWhenTheSceneLoads) {
    Engine eng;
    // The builder is stored here and runs when the scene is loaded, so nothing exists before
    // loadSceneNow.
    eng.addScene("Yard", [](Engine& e) {
        yard(e);
        walker(e, {-8, 0, -8});
    });
    eng.loadSceneNow("Yard");
    // The same reference is read again after the second scene has loaded, so it shows the mesh of
    // whichever scene is current.
    Navigation& nav = Navigation::current();
    EXPECT_TRUE(nav.built());
    NavMeshAgent* a = eng.findObjectOfType<NavMeshAgent>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isOnNavMesh());
    // A new scene without ground: no mesh, and agents are off it.
    eng.addScene("Void", [](Engine& e) { walker(e, {0, 0, 0}); });
    LogCapture log;
    eng.loadSceneNow("Void");
    // Loading a scene must also discard the old mesh, or agents would walk on ground that is gone.
    EXPECT_FALSE(nav.built());
    EXPECT_FALSE(eng.findObjectOfType<NavMeshAgent>()->setDestination({1, 0, 1}));
}

TEST(Navigation, SceneWhoseAgentsAreOnlyOnTemplatesBuildsItsMeshOnLoad) {
    Engine eng;
    SceneObject* rider = nullptr;
    eng.addScene("Menu", [](Engine& e) { yard(e); });
    eng.addScene("Stop", [&](Engine& e) {
        yard(e);
        SceneObject* templates = e.create("Templates");
        // Parented to this inactive object, the rider is inactive too. The load has to look at
        // such agents as well, since clones of them will need the mesh.
        templates->setActive(false);
        rider = &walker(e, {-8, 0, -8})->sceneObject();
        rider->setParent(templates);
    });
    eng.loadSceneNow("Menu");
    // findService returns null while the service does not exist, so it can show that nothing asked
    // for navigation.
    EXPECT_EQ(eng.findService<Navigation>(), nullptr) << "a scene without agents builds no mesh";

    eng.loadSceneNow("Stop");
    Navigation* nav = eng.findService<Navigation>();
    ASSERT_NE(nav, nullptr);
    EXPECT_TRUE(nav->built());
    // A rider cloned from the template is on the mesh as it appears.
    SceneObject* clone = eng.instantiate(rider, {6, 0, -6}, glm::quat(1, 0, 0, 0));
    // No frame has run since the clone was made, so it must be placed on the mesh during
    // instantiate itself.
    EXPECT_TRUE(clone->getComponent<NavMeshAgent>()->isOnNavMesh());
    EXPECT_TRUE(clone->getComponent<NavMeshAgent>()->setDestination({6, 0, 6}));
}

}  // namespace

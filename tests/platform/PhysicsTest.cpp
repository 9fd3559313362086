/*
 * Drives physics through whole engine frames and checks what scene objects see of it: positions,
 * velocities, ray hits and the reports sent to component hooks. A typical test builds volumes with
 * the helpers, attaches a component that records or reacts to reports, advances time with run and
 * compares the counts. A trigger overlap gives Enter and Stay in its first step, Stay again in
 * later steps, and Exit when it ends. Expected Stay counts therefore equal the number of frames
 * spent overlapping, which holds because a frame of kStep makes one physics step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/BoxCollider.h"
#include "platform/CapsuleCollider.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "platform/SphereCollider.h"

using namespace engine;

namespace {

// Seconds per frame, so 50 frames are one second. The Stay counts below depend on one physics step
// per frame; a value that broke this would make them wrong.
constexpr float kStep = 0.02f;

// Writes every physics report it receives as "Hook:other".
class Recorder : public Component {
    ENGINE_COMPONENT(Recorder)
public:
    std::vector<std::string> events;
    // Compares the whole string, so both the hook and the object's name must match. A report that
    // never came gives 0.
    int count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
    void onTriggerEnter(Collider& o) override { events.push_back("Enter:" + o.sceneObject().name()); }
    void onTriggerStay(Collider& o) override { events.push_back("Stay:" + o.sceneObject().name()); }
    void onTriggerExit(Collider& o) override { events.push_back("Exit:" + o.sceneObject().name()); }
    void onCollisionEnter(const Collision& c) override {
        events.push_back("Collision:" + c.sceneObject->name());
        lastCollision = c.collider;
    }
    // Null until the first collision report, and not reset when a test clears events. It is a
    // plain pointer, so read it only while that collider still exists.
    Collider* lastCollision = nullptr;
};

// The box is 1 high and centred on its object, so the object goes half a unit below top: for top 0
// the centre is at -0.5 and the upper face at 0. With no Rigidbody it stays put as static ground.
SceneObject* makeGround(Engine& eng, float top = 0.0f) {
    SceneObject* g = eng.create("Ground");
    g->transform().setPosition({0, top - 0.5f, 0});
    g->addComponent<BoxCollider>()->setSize({40, 1, 40});
    return g;
}

// size holds full edge lengths, so a box of height 1 rests on ground at 0 with its centre at 0.5.
// The result is static until the caller adds a Rigidbody.
SceneObject* makeBox(Engine& eng, const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger = false) {
    SceneObject* o = eng.create(name);
    o->transform().setPosition(pos);
    auto* b = o->addComponent<BoxCollider>();
    b->setSize(size);
    b->setIsTrigger(trigger);
    return o;
}

void run(Engine& eng, int steps) {
    for (int i = 0; i < steps; ++i) eng.frame(kStep);
}

struct FallCase {
    const char* name;
    ColliderShape shape;
    float restHeight;  // where the object's origin comes to rest on a ground at height 0
};

class FallsAndStops : public ::testing::TestWithParam<FallCase> {};

TEST_P(FallsAndStops, OnAStaticBox) {
    const FallCase& fc = GetParam();
    Engine eng;
    makeGround(eng);
    SceneObject* o = eng.create("Body");
    o->transform().setPosition({0, 3, 0});
    switch (fc.shape) {
    case ColliderShape::Box: o->addComponent<BoxCollider>(); break;
    case ColliderShape::Sphere: o->addComponent<SphereCollider>(); break;
    case ColliderShape::Capsule: o->addComponent<CapsuleCollider>(); break;
    }
    auto* rb = o->addComponent<Rigidbody>();
    // Ten steps are 0.2 s. With gravity near 9.8 the body has dropped about 0.2 and moves at about
    // 2 downwards, well past both limits.
    run(eng, 10);
    EXPECT_LT(o->transform().position().y, 2.9f) << "falls under gravity";
    EXPECT_LT(rb->velocity().y, -1.0f);
    // Now 3.2 s in total. A drop of 2.5 takes roughly 0.7 s, so the rest is time for the contact
    // to settle before height and speed are compared.
    run(eng, 150);
    EXPECT_NEAR(o->transform().position().y, fc.restHeight, 0.05f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
    EXPECT_NEAR(o->transform().position().x, 0.0f, 0.01f);
}

// The test sets no sizes, so the rest heights are half the default height of each shape. The
// capsule stands upright, which puts its origin at 1.0 instead of 0.5.
INSTANTIATE_TEST_SUITE_P(Shapes, FallsAndStops,
                         ::testing::Values(FallCase{"box", ColliderShape::Box, 0.5f},
                                           FallCase{"sphere", ColliderShape::Sphere, 0.5f},
                                           FallCase{"capsule", ColliderShape::Capsule, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Physics, GravitySwitchAndKinematicFlagHoldABodyInTheAir) {
    Engine eng;
    makeGround(eng);
    SceneObject* a = makeBox(eng, "NoGravity", {0, 3, 0}, glm::vec3(1));
    a->addComponent<Rigidbody>()->setUseGravity(false);
    SceneObject* b = makeBox(eng, "Kinematic", {3, 3, 0}, glm::vec3(1));
    auto* kb = b->addComponent<Rigidbody>();
    kb->setKinematic(true);
    // One second would bring a free body down to the ground, so an unchanged height means gravity
    // never acted. Exact comparison is fine because neither object should be moved at all.
    run(eng, 50);
    EXPECT_FLOAT_EQ(a->transform().position().y, 3.0f);
    EXPECT_FLOAT_EQ(b->transform().position().y, 3.0f);
    // Clearing the flag must hand the body back to gravity: 20 steps are 0.4 s, a drop of about
    // 0.8, where the check asks for more than 0.5.
    kb->setKinematic(false);
    run(eng, 20);
    EXPECT_LT(b->transform().position().y, 2.5f);
}

TEST(Physics, KinematicBodyMovedByCodeReportsTriggerEnterStayExit) {
    Engine eng;
    SceneObject* zone = makeBox(eng, "Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* zoneRec = zone->addComponent<Recorder>();
    SceneObject* bus = makeBox(eng, "Bus", {-10, 0, 0}, glm::vec3(1));
    bus->addComponent<Rigidbody>()->setKinematic(true);
    auto* busRec = bus->addComponent<Recorder>();

    // The zone reaches from -2 to 2 and the bus is at x = -10, so these frames must leave the
    // record empty.
    run(eng, 3);
    EXPECT_TRUE(zoneRec->events.empty());
    // Writing the transform jumps the bus straight to the zone's centre. The next step must
    // already see it there, since five frames have to give five Stays as well as the Enter.
    bus->transform().setPosition({0, 0, 0});
    run(eng, 5);
    EXPECT_EQ(zoneRec->count("Enter:Bus"), 1);
    EXPECT_EQ(zoneRec->count("Stay:Bus"), 5);
    EXPECT_EQ(busRec->count("Enter:Zone"), 1);
    EXPECT_EQ(busRec->count("Stay:Zone"), 5);
    // Stops the test here if reports are missing, because the next two lines index into the list.
    ASSERT_GE(zoneRec->events.size(), 2u);
    EXPECT_EQ(zoneRec->events[0], "Enter:Bus");
    EXPECT_EQ(zoneRec->events[1], "Stay:Bus");

    // The frames after the jump out add one Exit to both sides and no further Stay, so the count
    // remains 5 and Exit is the last entry.
    bus->transform().setPosition({10, 0, 0});
    run(eng, 3);
    EXPECT_EQ(zoneRec->count("Exit:Bus"), 1);
    EXPECT_EQ(busRec->count("Exit:Zone"), 1);
    EXPECT_EQ(zoneRec->count("Stay:Bus"), 5);
    EXPECT_EQ(zoneRec->events.back(), "Exit:Bus");
}

TEST(Physics, StaticVolumesWithoutBodiesReportNothing) {
    Engine eng;
    auto* rec = makeBox(eng, "Zone", {0, 0, 0}, {4, 4, 4}, true)->addComponent<Recorder>();
    makeBox(eng, "Wall", {0, 0, 0}, glm::vec3(1));
    // The two volumes overlap at the origin, but neither belongs to a Rigidbody. A pair needs a
    // body on at least one side before anything is reported.
    run(eng, 5);
    EXPECT_TRUE(rec->events.empty());
}

TEST(Physics, TriggerSwitchedToSolidStopsABodyAndReportsExit) {
    Engine eng;
    SceneObject* gate = makeBox(eng, "Gate", {0, 1, 0}, {0.5f, 2, 4}, true);
    auto* gateRec = gate->addComponent<Recorder>();
    SceneObject* ball = eng.create("Ball");
    ball->transform().setPosition({-3, 0.5f, 0});
    ball->addComponent<SphereCollider>();
    auto* rb = ball->addComponent<Rigidbody>();
    rb->setUseGravity(false);

    rb->setVelocity({4, 0, 0});
    // 60 steps at speed 4 cover 4.8, from x = -3 to about 1.8. The gate is 0.5 thick and the
    // ball's radius is 0.5, so the ball is clear of it from x = 0.75 on.
    run(eng, 60);
    EXPECT_GT(ball->transform().position().x, 1.0f) << "passes through a trigger";
    EXPECT_EQ(gateRec->count("Enter:Ball"), 1);
    EXPECT_EQ(gateRec->count("Exit:Ball"), 1);

    ball->transform().setPosition({-3, 0.5f, 0});
    rb->setVelocity({4, 0, 0});
    // Ten steps take the ball only to about x = -2.2, so the gate turns solid while nothing
    // touches it. The overlapping case has its own test below.
    run(eng, 10);
    gate->getComponent<BoxCollider>()->setIsTrigger(false);
    // Drops the Enter and Exit of the first pass, so the counts below cover the solid gate alone.
    gateRec->events.clear();
    run(eng, 60);
    // Contact happens with the ball's centre at -0.25 - 0.5 = -0.75. The limit of -0.7 leaves 0.05
    // for solver overlap.
    EXPECT_LT(ball->transform().position().x, -0.7f) << "stopped by the solid gate";
    EXPECT_EQ(gateRec->count("Collision:Ball"), 1);
    EXPECT_EQ(gateRec->count("Enter:Ball"), 0);
}

TEST(Physics, TriggerSwitchedToSolidWhileOverlappingReportsExit) {
    Engine eng;
    SceneObject* gate = makeBox(eng, "Gate", {0, 0, 0}, {2, 2, 2}, true);
    auto* gateRec = gate->addComponent<Recorder>();
    SceneObject* rider = makeBox(eng, "Rider", {0, 0, 0}, glm::vec3(0.5f));
    // Being kinematic, the rider is not pushed out once the gate turns solid. The Exit must come
    // from the switch itself and not from the volumes separating.
    rider->addComponent<Rigidbody>()->setKinematic(true);
    run(eng, 2);
    // Two frames have given Enter and two Stays. The next step must report Exit instead of a third
    // Stay.
    gate->getComponent<BoxCollider>()->setIsTrigger(false);
    run(eng, 2);
    EXPECT_EQ(gateRec->count("Enter:Rider"), 1);
    EXPECT_EQ(gateRec->count("Stay:Rider"), 2);
    EXPECT_EQ(gateRec->count("Exit:Rider"), 1);
}

TEST(Physics, CapsuleAxisSwitchChangesItsBounds) {
    Engine eng;
    SceneObject* robot = eng.create("Robot");
    robot->transform().setPosition({1, 2, 3});
    auto* cap = robot->addComponent<CapsuleCollider>();
    cap->setRadius(0.5f);
    // The height includes the round ends, so the bounds measure 4 along the axis and twice the
    // radius, 1, across it.
    cap->setHeight(4.0f);
    struct Case {
        int axis;
        glm::vec3 size;
    };
    // Axis 0 is x, 1 is y and 2 is z. Upright comes both first and last, so switching back is
    // checked too and no size may linger from the previous axis.
    for (const Case& c : {Case{1, {1, 4, 1}}, Case{2, {1, 1, 4}}, Case{0, {4, 1, 1}}, Case{1, {1, 4, 1}}}) {
        cap->setDirection(c.axis);
        const Bounds b = cap->bounds();
        EXPECT_NEAR(b.size().x, c.size.x, 1e-4f) << "axis " << c.axis;
        EXPECT_NEAR(b.size().y, c.size.y, 1e-4f) << "axis " << c.axis;
        EXPECT_NEAR(b.size().z, c.size.z, 1e-4f) << "axis " << c.axis;
        EXPECT_NEAR(b.center().y, 2.0f, 1e-4f);
    }
    // The simulated shape follows: lying along z, the capsule rests at its radius.
    makeGround(eng);
    // The body is added while the capsule still stands upright and is turned afterwards, so the
    // change must reach a collider that already has a Rigidbody. Frozen rotation keeps it lying
    // flat; upright, it would rest at 2 and not at 0.5.
    robot->addComponent<Rigidbody>()->setConstraints(RigidbodyConstraints::FreezeRotation);
    cap->setDirection(2);
    run(eng, 120);
    EXPECT_NEAR(robot->transform().position().y, 0.5f, 0.05f);
}

TEST(Physics, BoundsOfRotatedScaledBoxWithCentre) {
    Engine eng;
    SceneObject* o = eng.create("Zone");
    o->transform().setPosition({10, 0, 0});
    o->transform().setEulerAngles({0, 90, 0});
    o->transform().setLocalScale({2, 1, 1});
    auto* box = o->addComponent<BoxCollider>();
    box->setSize({2, 2, 6});
    box->setCenter({0, 1, 0});
    // The x scale turns the size into 4 by 2 by 6, and the quarter turn about y swaps x and z,
    // giving 6 by 2 by 4 in the world. The centre is the object's position plus 1 in y.
    const Bounds b = box->bounds();
    EXPECT_NEAR(b.center().x, 10.0f, 1e-4f);
    EXPECT_NEAR(b.center().y, 1.0f, 1e-4f);
    EXPECT_NEAR(b.size().x, 6.0f, 1e-4f);
    EXPECT_NEAR(b.size().z, 4.0f, 1e-4f);
    // The box spans x 7 to 13, y 0 to 2 and z -2 to 2. The first point lies 0.1 inside three
    // faces, the second 0.1 beyond the z face.
    EXPECT_TRUE(b.contains({12.9f, 0.1f, 1.9f}));
    EXPECT_FALSE(b.contains({10, 0, 2.1f}));
}

TEST(Physics, ChildVolumesBelongToTheParentsBody) {
    Engine eng;
    makeGround(eng);
    SceneObject* bus = makeBox(eng, "Bus", {0, 3, 0}, {2, 1, 4});
    auto* busRec = bus->addComponent<Recorder>();
    SceneObject* gate = eng.create("Gate", bus);
    gate->transform().setLocalPosition({2, 0, 0});
    gate->addComponent<BoxCollider>()->setSize(glm::vec3(1));
    auto* gateRec = gate->addComponent<Recorder>();
    auto* rb = bus->addComponent<Rigidbody>();
    // Keeps the bus level, so the gate beside it must end at the same height as the bus.
    rb->setConstraints(RigidbodyConstraints::FreezeRotation);
    // The zone covers x from 1.75 to 2.25. The gate covers 1.5 to 2.5 and the bus ends at 1, so
    // the child's volume alone can touch it.
    SceneObject* zone = makeBox(eng, "Zone", {2, 3, 0}, glm::vec3(0.5f), true);
    auto* zoneRec = zone->addComponent<Recorder>();

    run(eng, 120);
    // Two moving colliders but one Rigidbody: the gate's volume joins the body of its parent and
    // gets none of its own.
    EXPECT_EQ(Physics::current().bodyCount(), 1u);
    EXPECT_NEAR(bus->transform().position().y, 0.5f, 0.05f) << "one body falls, child included";
    EXPECT_NEAR(gate->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(gate->transform().localPosition().x, 2.0f, 1e-4f);
    // The child's volume touched the zone on the way down: reported to the child's object and
    // to the body's object, naming the child's volume.
    EXPECT_EQ(zoneRec->count("Enter:Gate"), 1);
    EXPECT_EQ(gateRec->count("Enter:Zone"), 1);
    EXPECT_EQ(busRec->count("Enter:Zone"), 1);
    EXPECT_EQ(zoneRec->count("Enter:Bus"), 0);

    RaycastHit hit;
    // The zone hangs at height 3 in the ray's way, so triggers are switched off to reach the gate.
    // Its top is at 0.5 + 0.5 = 1, and the hit names the gate's volume but the bus's body.
    ASSERT_TRUE(Physics::current().raycast({2, 10, 0}, {0, -1, 0}, hit, 20.0f, LayerMask::Everything, false));
    EXPECT_EQ(&hit.collider->sceneObject(), gate);
    EXPECT_EQ(hit.rigidbody(), rb);
    EXPECT_NEAR(hit.point.y, 1.0f, 0.01f);
}

struct LockCase {
    const char* name;
    // Constraint flags joined with bitwise or.
    int locks;
    int frozenAxis;      // position axis that must not move, or -1
    bool rotationFrozen;
};

class Locks : public ::testing::TestWithParam<LockCase> {};

TEST_P(Locks, Hold) {
    const LockCase& lc = GetParam();
    Engine eng;
    makeGround(eng);
    SceneObject* o = makeBox(eng, "Body", {0, 2, 0}, glm::vec3(1));
    auto* rb = o->addComponent<Rigidbody>();
    rb->setConstraints(lc.locks);
    // Speed on x and z and spin about three axes give each lock something to hold back, and give
    // the free horizontal axes a movement to check.
    rb->setVelocity({3, 0, 2});
    rb->setAngularVelocity({2, 3, 1});
    const glm::vec3 start = o->transform().position();
    run(eng, 60);
    const glm::vec3 end = o->transform().position();
    if (lc.frozenAxis >= 0) {
        EXPECT_NEAR(end[lc.frozenAxis], start[lc.frozenAxis], 1e-4f);
    }
    if (lc.rotationFrozen) {
        const glm::quat q = o->transform().rotation();
        // q and -q describe the same rotation, so the absolute value of w is compared with 1,
        // which means no turn.
        EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.0f, 1e-4f);
    }
    // Height is left out because gravity and the ground decide it. A free x or z axis must have
    // moved, which catches a lock that holds more than it was asked to.
    for (int axis = 0; axis < 3; ++axis)
        if (axis != lc.frozenAxis && axis != 1) {
            EXPECT_GT(std::abs(end[axis] - start[axis]), 0.1f) << axis;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Constraints, Locks,
    ::testing::Values(LockCase{"heightHeld", RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation, 1, true},
                      LockCase{"sidewaysHeld", RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation, 0, true},
                      LockCase{"rotationHeld", RigidbodyConstraints::FreezeRotation, -1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Physics, RelativeForcePushesAlongTheBodysForward) {
    Engine eng;
    SceneObject* o = makeBox(eng, "Robot", {0, 0, 0}, glm::vec3(1));
    o->transform().setEulerAngles({0, 90, 0});  // forward is world +x
    auto* rb = o->addComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setMass(2.0f);
    for (int i = 0; i < 10; ++i) {
        rb->addRelativeForce({0, 0, 20});
        eng.frame(kStep);
    }
    // a = F/m = 10 for 0.2 s.
    EXPECT_NEAR(rb->velocity().x, 2.0f, 0.02f);
    EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-3f);
    // Constant acceleration of 10 over 0.2 s covers about 10 * 0.04 / 2 = 0.2, so 0.15 leaves room
    // for the integration method.
    EXPECT_GT(o->transform().position().x, 0.15f);
    run(eng, 5);
    EXPECT_NEAR(rb->velocity().x, 2.0f, 0.02f) << "a force lasts one step";

    // An impulse changes velocity at once by impulse over mass, 4 / 2 = 2, so it is checked before
    // another frame runs.
    rb->addForce({0, 0, 4}, ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().z, 2.0f, 1e-4f);
    // One step of force 1000 on mass 2 adds 500 * 0.02 = 10 to the upward speed.
    rb->addRelativeForce({0, 1000, 0});  // local up is world up
    eng.frame(kStep);
    EXPECT_GT(rb->velocity().y, 9.0f);
}

TEST(Physics, RayCastRespectsTheLayerMask) {
    Engine eng;
    SceneObject* near = makeBox(eng, "Near", {0, 0, 5}, glm::vec3(1));
    near->setLayer(8);
    SceneObject* far = makeBox(eng, "Far", {0, 0, 10}, glm::vec3(1));
    far->setLayer(9);
    makeBox(eng, "Zone", {0, 0, 2}, glm::vec3(1), true);
    struct Case {
        int mask;
        bool triggers;
        const char* expect;  // object name, or null for no hit
        float distance;
    };
    // The boxes have edge 1, so a hit lies half a unit before the centre: 1.5, 4.5 and 9.5. The
    // nearest volume that passes the mask and the trigger switch wins. No frame has run yet, so
    // queries must see freshly created volumes.
    const Case cases[] = {
        {LayerMask::of(8), true, "Near", 4.5f},
        {LayerMask::of(9), true, "Far", 9.5f},
        {LayerMask::of(8) | LayerMask::of(9), true, "Near", 4.5f},
        {LayerMask::Everything, true, "Zone", 1.5f},
        {LayerMask::Everything, false, "Near", 4.5f},
        {LayerMask::of(3), true, nullptr, 0},
        {LayerMask::Nothing, true, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool got = Physics::current().raycast({0, 0, 0}, {0, 0, 1}, hit, 50.0f, c.mask, c.triggers);
        ASSERT_EQ(got, c.expect != nullptr) << c.mask;
        if (!got) continue;
        EXPECT_EQ(hit.collider->sceneObject().name(), c.expect);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The ray travels along +z and meets the near faces, whose normals point back at its
        // origin.
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
    // Near's face is 4.5 away, so a ray of length 4 ends before it.
    EXPECT_FALSE(Physics::current().raycast({0, 0, 0}, {0, 0, 1}, 4.0f, LayerMask::of(8)));
    // Without a trigger argument the zone counts as well, which makes three hits.
    EXPECT_EQ(Physics::current().raycastAll({0, 0, 0}, {0, 0, 1}, 50.0f).size(), 3u);
    // A volume moved by code is found at its new place at once.
    near->transform().setPosition({0, 0, -5});
    EXPECT_TRUE(Physics::current().raycast({0, 0, 0}, {0, 0, -1}, 50.0f, LayerMask::of(8)));
}

TEST(Physics, CollisionEnterOnceWhenTwoSolidsMeet) {
    Engine eng;
    makeGround(eng);
    SceneObject* bus = makeBox(eng, "Bus", {0, 0.5f, 0}, {2, 1, 4});
    auto* busRec = bus->addComponent<Recorder>();
    bus->addComponent<Rigidbody>()->setMass(100.0f);
    SceneObject* rider = makeBox(eng, "Rider", {4, 0.5f, 0}, glm::vec3(0.5f));
    auto* riderRec = rider->addComponent<Recorder>();
    auto* rb = rider->addComponent<Rigidbody>();
    rb->setKinematic(true);
    run(eng, 10);
    // Forgets the bus's landing on the ground. Contact with the ground goes on afterwards and must
    // not be reported as a new Enter.
    busRec->events.clear();
    riderRec->events.clear();
    // 30 moves of 0.1 bring the rider from x = 4 to 1. Its half width is 0.25 and the bus ends at
    // 1, so they meet near x = 1.25 and the last moves push the bus.
    for (int i = 0; i < 30; ++i) {
        // The next target is computed from the transform, so the steps add up only if the
        // transform followed the previous move.
        rb->movePosition(rider->transform().position() + glm::vec3(-0.1f, 0, 0));
        eng.frame(kStep);
    }
    EXPECT_EQ(busRec->count("Collision:Rider"), 1);
    EXPECT_EQ(riderRec->count("Collision:Bus"), 1);
    EXPECT_EQ(busRec->count("Collision:Ground"), 0) << "resting contact began before";
    EXPECT_NEAR(rider->transform().position().x, 1.0f, 1e-4f) << "movePosition moved the transform";
    EXPECT_LT(bus->transform().position().x, -0.1f) << "and pushed the bus";
    EXPECT_EQ(&busRec->lastCollision->sceneObject(), rider);
}

TEST(Physics, DeactivatedObjectReportsExitThenNothing) {
    Engine eng;
    SceneObject* zone = makeBox(eng, "Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* zoneRec = zone->addComponent<Recorder>();
    SceneObject* rider = makeBox(eng, "Rider", {0, 0, 0}, glm::vec3(1));
    rider->addComponent<Rigidbody>()->setKinematic(true);
    run(eng, 3);
    EXPECT_EQ(zoneRec->count("Enter:Rider"), 1);
    // The zone has no body, so deactivating the rider must bring the body count to 0. The Stay
    // count remains at the 3 frames of overlap.
    rider->setActive(false);
    run(eng, 3);
    EXPECT_EQ(zoneRec->count("Exit:Rider"), 1);
    EXPECT_EQ(zoneRec->count("Stay:Rider"), 3);
    EXPECT_EQ(Physics::current().bodyCount(), 0u);
    rider->setActive(true);
    run(eng, 1);
    EXPECT_EQ(zoneRec->count("Enter:Rider"), 2) << "re-activated, it enters again";
}

struct RemovalCase {
    const char* name;
    int how;    // 0 disable the volume, 1 destroy the volume, 2 destroy the object
    int stays;  // destruction waits for the end of the frame: one more step still overlaps
};

class RemovalReportsExit : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(RemovalReportsExit, ToTheOtherSide) {
    Engine eng;
    SceneObject* zone = makeBox(eng, "Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* zoneRec = zone->addComponent<Recorder>();
    SceneObject* rider = makeBox(eng, "Rider", {0, 0, 0}, glm::vec3(1));
    rider->addComponent<Rigidbody>()->setKinematic(true);
    run(eng, 2);
    auto* box = rider->getComponent<BoxCollider>();
    // Disabling takes effect before the next step, so Stay remains at 2. Both destroy cases are
    // still there for one more step, which makes it 3.
    switch (GetParam().how) {
    case 0: box->setEnabled(false); break;
    case 1: eng.destroy(box); break;
    case 2: eng.destroy(rider); break;
    }
    run(eng, 3);
    EXPECT_EQ(zoneRec->count("Enter:Rider"), 1);
    // The recorder reads the other object's name inside onTriggerExit, so after a destroy the
    // collider and its object must still be readable when Exit is delivered.
    EXPECT_EQ(zoneRec->count("Exit:Rider"), 1);
    EXPECT_EQ(zoneRec->count("Stay:Rider"), GetParam().stays);
}

INSTANTIATE_TEST_SUITE_P(Ways, RemovalReportsExit,
                         ::testing::Values(RemovalCase{"disabled", 0, 2}, RemovalCase{"volumeDestroyed", 1, 3},
                                           RemovalCase{"objectDestroyed", 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Deactivates the other object from inside a report, as a rider remover does.
class Remover : public Component {
    ENGINE_COMPONENT(Remover)
public:
    int exits = 0;
    void onCollisionEnter(const Collision& c) override { c.sceneObject->setActive(false); }
    void onTriggerEnter(Collider& o) override { o.sceneObject().setActive(false); }
    void onTriggerExit(Collider&) override { ++exits; }
};

TEST(Physics, ReportsSurviveObjectsDeactivatedInsideThem) {
    Engine eng;
    LogCapture log;
    SceneObject* zone = makeBox(eng, "Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* remover = zone->addComponent<Remover>();
    std::vector<SceneObject*> riders;
    for (int i = 0; i < 3; ++i) {
        // Riders at 0, 0.5 and 1 with edge 0.4 leave gaps of 0.1 and all lie within the zone.
        // Their Enters fall in the same step, so the first deactivation happens while other
        // reports still wait.
        SceneObject* r = makeBox(eng, "Rider" + std::to_string(i), {float(i) * 0.5f, 0, 0}, glm::vec3(0.4f));
        r->addComponent<Rigidbody>()->setKinematic(true);
        riders.push_back(r);
    }
    run(eng, 3);
    for (SceneObject* r : riders) EXPECT_FALSE(r->activeSelf());
    // Deactivation inside the Enter hook must still lead to one Exit per rider, with no error
    // logged on the way.
    EXPECT_EQ(remover->exits, 3);
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0) << log.dump();
}

// Changes its own body and queries the world from inside a report, as the bus does when it parks.
class Parker : public Component {
    ENGINE_COMPONENT(Parker)
public:
    int contacts = 0;
    void onCollisionEnter(const Collision& c) override {
        if (c.sceneObject->name() != "Rider") return;
        ++contacts;
        auto* rb = getComponent<Rigidbody>();
        // Flips the body between dynamic and kinematic while reports about it are still being
        // handed out. With two riders it flips twice and ends as it began.
        rb->setKinematic(!rb->isKinematic());
        // The result is ignored on purpose; what matters is that a query can run at this point.
        Physics::current().raycast(c.sceneObject->transform().position() + glm::vec3(0, 5, 0), {0, -1, 0}, 10.0f);
        // Checked after the flip and the ray, so the contact points must outlive both.
        EXPECT_FALSE(c.contacts.empty());
    }
};

TEST(Physics, HooksMayRebuildBodiesWhileReportsAreDelivered) {
    Engine eng;
    makeGround(eng);
    SceneObject* bus = makeBox(eng, "Bus", {0, 0.5f, 0}, {2, 1, 4});
    auto* parker = bus->addComponent<Parker>();
    bus->addComponent<Rigidbody>();
    run(eng, 20);
    parker->contacts = 0;
    // The inner faces lie at 1.2 - 0.25 = 0.95 on either side, 0.05 inside the bus, so both riders
    // touch it in the very first step.
    for (float x : {-1.2f, 1.2f}) {
        SceneObject* r = makeBox(eng, "Rider", {x, 0.5f, 0}, glm::vec3(0.5f));
        r->addComponent<Rigidbody>()->setKinematic(true);
    }
    run(eng, 3);
    EXPECT_EQ(parker->contacts, 2) << "both riders, touching in the same step";
}

class Thrower : public Component {
    ENGINE_COMPONENT(Thrower)
public:
    // Never bound, so using it in the hook raises the null reference error the test looks for.
    Ref<SceneObject> missing;
    void onTriggerEnter(Collider&) override { missing->setActive(false); }
};

TEST(Physics, HookErrorsAreLoggedAndReportingGoesOn) {
    Engine eng;
    LogCapture log;
    SceneObject* zone = makeBox(eng, "Zone", {0, 0, 0}, {4, 4, 4}, true);
    // Thrower is added before Recorder on the same object, so a recorded Enter shows that one
    // failing hook does not cut off the components after it.
    zone->addComponent<Thrower>();
    auto* rec = zone->addComponent<Recorder>();
    makeBox(eng, "Rider", {0, 0, 0}, glm::vec3(1))->addComponent<Rigidbody>()->setKinematic(true);
    run(eng, 1);
    EXPECT_EQ(log.countContaining(LogLevel::Error, "NullReferenceException"), 1);
    EXPECT_EQ(log.countContaining(LogLevel::Error, "at Thrower.OnTriggerEnter on \"Zone\""), 1);
    EXPECT_EQ(rec->count("Enter:Rider"), 1);
}

TEST(Physics, BodyAddedAndRemovedAtRunTime) {
    Engine eng;
    makeGround(eng);
    SceneObject* rider = makeBox(eng, "Rider", {0, 3, 0}, glm::vec3(1));
    run(eng, 10);
    EXPECT_FLOAT_EQ(rider->transform().position().y, 3.0f) << "static without a body";
    rider->addComponent<Rigidbody>();
    run(eng, 10);
    EXPECT_LT(rider->transform().position().y, 2.9f);
    // Destruction waits for the end of the frame, so the body may still fall for one step. The
    // height to compare is therefore read after that frame.
    eng.destroy(rider->getComponent<Rigidbody>());
    run(eng, 1);
    const float y = rider->transform().position().y;
    run(eng, 10);
    EXPECT_FLOAT_EQ(rider->transform().position().y, y);
    EXPECT_EQ(Physics::current().bodyCount(), 0u);
}

}  // namespace

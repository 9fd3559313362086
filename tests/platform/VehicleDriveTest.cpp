/*
 * Tests the vehicle drive directly on a Bullet world, without the Engine. Yard owns the world, the
 * ground, a trigger box and the bus body, and hands world and body to a VehicleDrive with a
 * default setup. Its run method sets the inputs once, then alternates a drive step and a world
 * step of the same length. Tests chain such runs, so each phase starts from the speed and place
 * the last one left, after a first idle run in which the springs settle.
 */
#include <cmath>
#include <memory>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "platform/VehicleDrive.h"

using namespace engine;

namespace {
// A flat ground (static geometry, as the physics service makes it: a plain collision object),
// a trigger volume lying on it, and a 2 t bus body.
struct Yard {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The world keeps pointers to the members above, so it is declared after them and destroyed
    // before them.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(500, 1, 500)};
    btCollisionObject ground;
    btBoxShape zoneShape{btVector3(3, 2, 3)};
    btCollisionObject zone;
    btBoxShape busShape{btVector3(1.25f, 1.5f, 5.0f)};
    std::unique_ptr<btRigidBody> bus;
    std::unique_ptr<VehicleDrive> drive;
    float substep;

    explicit Yard(float substep_ = 0.02f) : substep(substep_) {
        world.setGravity(btVector3(0, -9.81f, 0));
        btTransform g;
        g.setIdentity();
        g.setOrigin(btVector3(0, -1, 0));
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(g);
        ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(&ground);
        // A stop zone the bus stands in: its wheel rays must go through it.
        g.setOrigin(btVector3(0, 1, 0));
        zone.setCollisionShape(&zoneShape);
        zone.setWorldTransform(g);
        // No contact response lets the bus pass through the box, while ray tests against the world
        // can still meet it.
        zone.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(&zone);
        const btScalar mass = 2000;
        btVector3 inertia;
        busShape.calculateLocalInertia(mass, inertia);
        bus = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, &busShape, inertia));
        btTransform t;
        t.setIdentity();
        t.setOrigin(btVector3(0, 1.9f, 0));
        bus->setWorldTransform(t);
        world.addRigidBody(bus.get());
        drive = std::make_unique<VehicleDrive>(world, *bus, VehicleSetup{});
    }
    ~Yard() {
        // The drive was built on the world and the body, so it goes first. The body then has to
        // leave the world before its unique_ptr frees it, as the world keeps only a raw pointer.
        drive.reset();
        world.removeRigidBody(bus.get());
        world.removeCollisionObject(&zone);
        world.removeCollisionObject(&ground);
    }
    void run(float seconds, DriveInputs in) {
        drive->setInputs(in);
        const float dt = substep;
        const int n = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < n; ++i) {
            drive->step(dt);
            // With zero substeps Bullet advances once by exactly dt instead of splitting time into
            // fixed steps itself, so drive and world steps stay paired.
            world.stepSimulation(dt, 0, dt);
        }
    }
    btVector3 position() const { return bus->getWorldTransform().getOrigin(); }
    float heading() const {
        const btVector3 f = bus->getWorldTransform().getBasis().getColumn(2);
        // 57.29578 turns radians into degrees; a body whose +Z axis points along world +X gives
        // 90.
        return std::atan2(f.x(), f.z()) * 57.29578f;
    }
    float tilt() const {
        const btVector3 up = bus->getWorldTransform().getBasis().getColumn(1);
        // Rounding can push up.y just past 1, where acos would return NaN.
        return std::acos(std::min<btScalar>(1, up.y())) * 57.29578f;
    }
};
}  // namespace

TEST(VehicleDrive, StandsStillOnItsWheels) {
    Yard y;
    y.run(3.0f, {});
    EXPECT_EQ(y.drive->wheelsOnGround(), 4);
    EXPECT_NEAR(y.drive->forwardSpeed(), 0.0f, 0.002f);
    EXPECT_NEAR(y.position().z(), 0.0f, 0.002f);
    EXPECT_LT(y.tilt(), 0.05f);
    // Four springs of 40 per unit mass carry the body: 9.81 / 160 m of compression.
    EXPECT_NEAR(y.position().y(), 0.5f + 0.4f - 9.81f / 160.0f + 1.0f, 0.003f);
}

TEST(VehicleDrive, AcceleratesToTopSpeedCoastsAndBrakes) {
    for (float substep : {0.02f, 1.0f / 60.0f}) {
        Yard y(substep);
        y.run(1.0f, {});
        y.run(2.0f, {1.0f, 0.0f, 0.0f});
        EXPECT_NEAR(y.drive->forwardSpeed(), 6.0f, 1.0f) << "about 3 m/s² from a standstill";
        y.run(6.0f, {1.0f, 0.0f, 0.0f});
        EXPECT_NEAR(y.drive->forwardSpeed(), 12.0f, 0.6f) << "holds the top speed";
        EXPECT_NEAR(y.position().x(), 0.0f, 0.1f) << "runs straight";

        y.run(2.0f, {});
        const float coasted = y.drive->forwardSpeed();
        EXPECT_GT(coasted, 8.0f) << "lifting off slows it gently";
        EXPECT_LT(coasted, 11.5f);

        const float from = y.position().z();
        float braking = 0.0f;
        // The 5 s cap ends the loop if the bus never slows down. With 1/60 s steps, run(0.02)
        // rounds 1.2 to one step, so the counted time is a little longer than the simulated time.
        while (y.drive->forwardSpeed() > 0.3f && braking < 5.0f) {
            y.run(0.02f, {0.0f, 1.0f, 0.0f});
            braking += 0.02f;
        }
        EXPECT_LT(braking, coasted / 6.0f) << "brakes at more than 6 m/s²";
        // Stopping distance is v² / 2a at 6 m/s²: from 10 m/s it must stay under 100 / 12 = 8.3 m.
        EXPECT_LT(y.position().z() - from, coasted * coasted / (2 * 6.0f));
        EXPECT_LT(y.tilt(), 5.0f) << "stays on its wheels";
    }
}

TEST(VehicleDrive, BrakePedalReversesFromAStandstillUpToTheReverseSpeed) {
    Yard y;
    y.run(1.0f, {});
    y.run(5.0f, {0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(y.drive->forwardSpeed(), -4.0f, 0.4f);
    EXPECT_LT(y.position().z(), -5.0f);
    y.run(0.3f, {1.0f, 0.0f, 0.0f});
    // 0.3 s at 8 m/s² takes -4 to -1.6, so the bus is still rolling back here.
    EXPECT_NEAR(y.drive->forwardSpeed(), -4.0f + 0.3f * 8.0f, 0.5f) << "gas while rolling back brakes first";
    y.run(2.0f, {1.0f, 0.0f, 0.0f});
    EXPECT_GT(y.drive->forwardSpeed(), 3.0f) << "then drives forward";
}

TEST(VehicleDrive, SteersRightAndLeftWithoutTipping) {
    for (float steer : {1.0f, -1.0f}) {
        Yard y;
        y.run(1.0f, {});
        y.run(6.0f, {0.6f, 0.0f, steer});
        const float heading = y.heading();
        // Multiplying by steer mirrors the left turn. heading() jumps from 180 to -180, so a turn
        // past half a circle would fail here.
        EXPECT_GT(heading * steer, 45.0f) << "positive steering turns toward +x (right)";
        EXPECT_GT(y.position().x() * steer, 3.0f);
        EXPECT_LT(y.tilt(), 6.0f);
        EXPECT_EQ(y.drive->wheelsOnGround(), 4);
    }
}

TEST(VehicleDrive, WhenDrivingIsNotAllowedItBrakesToAStopAndIgnoresThePedals) {
    Yard y;
    y.run(1.0f, {});
    y.run(4.0f, {1.0f, 0.0f, 0.0f});
    ASSERT_GT(y.drive->forwardSpeed(), 8.0f);
    y.drive->setDrivingAllowed(false);
    y.run(3.0f, {1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(y.drive->forwardSpeed(), 0.0f, 0.05f);
    const float z = y.position().z();
    // From a standstill this pedal would otherwise reverse the bus.
    y.run(2.0f, {0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(y.position().z(), z, 0.05f) << "no reversing either";
}

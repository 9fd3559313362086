/*
 * Tests the vehicle component inside a running Engine, from the input services through to the
 * motion of the body. BusYard sets up ground and a bus; a test lets it settle, sets axes, flags or
 * a new placement, runs more frames and compares position and speed. Axes stay held between runs,
 * which lets a test show that a flag overrides a pressed pedal. The last test leaves out the body
 * to check that the component copes without one.
 */
#include <gtest/gtest.h>

#include "platform/BoxCollider.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/OnScreenInput.h"
#include "platform/Rigidbody.h"
#include "platform/VehicleController.h"

using namespace engine;

namespace {
// A bus on a flat ground, as the gameplay scene has it: static box ground, a 2 t body with a
// box volume, the controller.
struct BusYard {
    Engine eng;
    SceneObject* bus = nullptr;
    VehicleController* vc = nullptr;
    Rigidbody* rb = nullptr;
    BusYard() {
        SceneObject* ground = eng.create("ground");
        // A box 2 high centred at -1 has its top face at y = 0.
        ground->transform().setPosition({0, -1, 0});
        ground->addComponent<BoxCollider>()->setSize({400, 2, 400});
        bus = eng.create("bus");
        bus->setTag("bus");
        bus->transform().setPosition({0, 1.9f, 0});
        rb = bus->addComponent<Rigidbody>();
        rb->setMass(2000);
        bus->addComponent<BoxCollider>()->setSize({2.5f, 3, 10});
        vc = bus->addComponent<VehicleController>();
    }
    void run(float seconds) {
        // Adding 0.5 rounds to the nearest frame count, so float error in the division can't drop
        // a frame; 2 s gives 100 frames.
        for (int i = 0, n = static_cast<int>(seconds / 0.02f + 0.5f); i < n; ++i) eng.frame(0.02f);
    }
    float z() const { return bus->transform().position().z; }
};
}  // namespace

TEST(VehicleController, DrivesFromTheOnScreenPedalsAndTheEngineAxes) {
    struct Case {
        const char* what;
        float throttle, brake, vertical;
        bool forward;
    } cases[] = {
        {"gas pedal", 1, 0, 0, true},
        {"keyboard up", 0, 0, 1, true},
        {"brake pedal at a standstill reverses", 0, 1, 0, false},
        {"keyboard down reverses", 0, 0, -1, false},
    };
    for (const Case& c : cases) {
        BusYard y;
        // The bus starts above its rest height, so it settles for a second before z0 is taken.
        y.run(1.0f);
        ASSERT_NE(y.vc->drive(), nullptr);
        EXPECT_EQ(y.vc->drive()->wheelsOnGround(), 4) << c.what;
        const float z0 = y.z();
        y.eng.service<OnScreenInput>().setAxis("Throttle", c.throttle);
        y.eng.service<OnScreenInput>().setAxis("Brake", c.brake);
        y.eng.service<Input>().setAxis("Vertical", c.vertical);
        y.run(2.0f);
        // The factor of 1 or -1 flips reverse motion, so one lower limit serves both directions.
        EXPECT_GT((y.z() - z0) * (c.forward ? 1 : -1), 2.0f) << c.what;
        EXPECT_GT(y.vc->speedKmh() * (c.forward ? 1 : -1), 5.0f) << c.what;
    }
}

TEST(VehicleController, BrakesToAStopWhenTheEngineIsOffOrControlIsTakenAway) {
    for (int which = 0; which < 2; ++which) {
        BusYard y;
        y.run(0.5f);
        y.eng.service<OnScreenInput>().setAxis("Throttle", 1);
        y.eng.service<OnScreenInput>().setAxis("Steer", 1);
        y.run(3.0f);
        ASSERT_GT(y.vc->forwardSpeed(), 6.0f);
        if (which == 0) y.vc->setEngineRunning(false);
        else y.vc->setCanControl(false);
        y.run(3.0f);
        // The on-screen axis is still at 1; the controller has to report zero throttle itself.
        EXPECT_EQ(y.vc->inputs().throttle, 0.0f);
        EXPECT_NEAR(y.vc->forwardSpeed(), 0.0f, 0.05f);
        const float z = y.z();
        y.run(1.0f);
        EXPECT_NEAR(y.z(), z, 0.02f) << "stays stopped with the pedal held";
        if (which == 0) y.vc->setEngineRunning(true);
        else y.vc->setCanControl(true);
        y.run(1.0f);
        EXPECT_GT(y.vc->forwardSpeed(), 1.0f) << "drives again";
    }
}

TEST(VehicleController, PlacedByCodeItLandsOnItsWheelsWhereItWasPut) {
    BusYard y;
    y.run(1.0f);
    y.bus->transform().setPosition({30, 2.86f, -12});
    y.bus->transform().setEulerAngles({0, 90, 0});
    y.run(2.0f);
    const glm::vec3 p = y.bus->transform().position();
    EXPECT_NEAR(p.x, 30, 0.05f);
    EXPECT_NEAR(p.z, -12, 0.05f);
    // The rest height on the springs, about 1.839 as worked out in the VehicleDrive tests, reached
    // after a drop of about 1 m.
    EXPECT_NEAR(p.y, 1.84f, 0.02f);
    EXPECT_EQ(y.vc->drive()->wheelsOnGround(), 4);
}

TEST(VehicleController, WithoutABodyTheFlagsStillWorkAndOneWarningIsLogged) {
    Engine eng;
    LogCapture log;
    auto* vc = eng.create("Bus")->addComponent<VehicleController>();
    for (int i = 0; i < 5; ++i) eng.frame(0.02f);
    // Five frames, one message: the warning must not repeat per frame.
    EXPECT_EQ(log.count(LogLevel::Warning, "VehicleController on \"Bus\" has no Rigidbody to drive"), 1);
    vc->setEngineRunning(false);
    EXPECT_FALSE(vc->engineRunning());
    EXPECT_EQ(vc->drive(), nullptr);
}

// The vehicles' share of a gameplay frame: three buses on their raycast wheels (one driving
// circles from the on-screen pedals, two parked), one robot flying under the flight joystick,
// and the two orbit follow cameras with a line-of-sight mask over a block of buildings. One
// frame here is one fixed step (0.02 s), the heaviest frame a 60 Hz run sees.
//   BM_VehicleFrame: the whole frame (fixed step with physics, updates, late update).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/Animator.h"
#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/CapsuleCollider.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/OnScreenInput.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "platform/ThirdPersonCharacter.h"
#include "platform/ThirdPersonUserControl.h"
#include "platform/VehicleController.h"
#include "vehicle/FlyControls.h"
#include "vehicle/FollowCamera.h"
#include "vehicle/FollowTransformationcamera.h"
#include "vehicle/GroundFlyTransformation.h"

namespace {

using namespace engine;

constexpr int kBuildingLayer = 8;

SceneObject* makeBus(Engine& eng, const std::string& name, glm::vec3 at) {
    SceneObject* bus = eng.create(name);
    bus->setTag("bus");
    bus->transform().setPosition(at);
    bus->addComponent<Rigidbody>()->setMass(2000);
    bus->addComponent<BoxCollider>()->setSize({2.5f, 3, 10});
    bus->addComponent<VehicleController>();
    return bus;
}

void BM_VehicleFrame(benchmark::State& state) {
    LogCapture quiet;
    Engine eng;
    SceneObject* ground = eng.create("Ground");
    ground->transform().setPosition({0, -1, 0});
    ground->addComponent<BoxCollider>()->setSize({600, 2, 600});
    // Buildings round the streets the bus circles (about 57 m radius round (57, 0, 0)) and
    // round the robot's circle (about 29 m round (-171, 12, -200)).
    auto building = [&](int i, glm::vec3 at, float height) {
        SceneObject* b = eng.create("Building" + std::to_string(i));
        b->setLayer(kBuildingLayer);
        b->transform().setPosition({at.x, height * 0.5f, at.z});
        b->addComponent<BoxCollider>()->setSize({12, height, 12});
    };
    for (int i = 0; i < 32; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 32.0f;
        building(i, {160.0f * std::cos(a), 0, 160.0f * std::sin(a)}, 12.0f);
    }
    for (int i = 0; i < 8; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 8.0f;
        building(32 + i, {-171.0f + 40.0f * std::cos(a), 0, -200.0f + 40.0f * std::sin(a)}, 20.0f);
    }

    SceneObject* driving = makeBus(eng, "OfficeBus", {0, 1.84f, 0});
    makeBus(eng, "SchoolBus", {40, 1.84f, 40});
    makeBus(eng, "PassengerBus", {-40, 1.84f, 40});

    SceneObject* robot = eng.create("Robot");
    robot->setTag("Robot");
    robot->transform().setPosition({-200, 12, -200});
    auto* rb = robot->addComponent<Rigidbody>();
    rb->setMass(80);
    rb->setConstraints(RigidbodyConstraints::FreezeRotation);
    robot->addComponent<CapsuleCollider>()->setCenter({0, 1, 0});
    auto* anim = robot->addComponent<Animator>();
    anim->addParameter("Idle", AnimatorParameterType::Bool);
    anim->addLayer("Flight pose");
    robot->addComponent<ThirdPersonCharacter>();
    robot->addComponent<ThirdPersonUserControl>();
    robot->addComponent<game::FlyControls>();
    robot->addComponent<game::GroundFlyTransformation>();

    auto orbit = [&](auto* follower, SceneObject* target) {
        follower->target = target;
        follower->lineOfSightMask = LayerMask::of(kBuildingLayer);
    };
    SceneObject* robotCam = eng.create("RobotCam");
    robotCam->addComponent<Camera>()->depth = 2;
    orbit(robotCam->addComponent<game::FollowCamera>(), robot);
    SceneObject* busCam = eng.create("BusCam");
    busCam->addComponent<Camera>()->depth = 1;
    orbit(busCam->addComponent<game::FollowTransformationcamera>(), driving);

    eng.frame(0.02f);
    robot->getComponent<game::GroundFlyTransformation>()->setEnabled(true);
    robot->getComponent<engine::ThirdPersonUserControl>()->setEnabled(false);
    robot->getComponent<game::FlyControls>()->OnButtonUp();
    OnScreenInput& screen = eng.service<OnScreenInput>();
    screen.setAxis("Throttle", 0.7f);
    screen.setAxis("Steer", 0.6f);
    screen.setAxis("Move", 1.0f);
    screen.setAxis("Turn", 0.4f);
    for (int i = 0; i < 250; ++i) eng.frame(0.02f);  // the bus is up to speed and circling

    for (auto _ : state) eng.frame(0.02f);
    auto* vc = driving->getComponent<VehicleController>();
    state.counters["bus_kmh"] = vc->speedKmh();
    state.counters["bus_wheels_down"] = vc->drive() ? vc->drive()->wheelsOnGround() : 0;
    state.counters["robot_y"] = robot->transform().position().y;
}
BENCHMARK(BM_VehicleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

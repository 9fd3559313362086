/*
 * Links player input to a VehicleDrive on the object's Bullet body. Each fixed step reads the
 * controls, makes sure the drive belongs to the current body, hands it setup, permission and
 * inputs, and then steps it; lateUpdate copies the wheel poses to the wheel objects. drive_ can be
 * null between these calls, so its readers check it first.
 */
#include "platform/VehicleController.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/OnScreenInput.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "platform/SceneObject.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(VehicleController)

VehicleController::VehicleController() = default;
VehicleController::~VehicleController() = default;

// Setup members are exposed flat, without a prefix; a new one has to be added here by hand to be
// visited.
void VehicleController::describe(FieldVisitor& v) {
    field(v, "engineRunning", engineRunning_);
    field(v, "canControl", canControl_);
    field(v, "topSpeed", setup.topSpeed);
    field(v, "reverseSpeed", setup.reverseSpeed);
    field(v, "acceleration", setup.acceleration);
    field(v, "brakeDeceleration", setup.brakeDeceleration);
    field(v, "coastDeceleration", setup.coastDeceleration);
    field(v, "maxSteerAngle", setup.maxSteerAngle);
    field(v, "steerAngleAtTopSpeed", setup.steerAngleAtTopSpeed);
    field(v, "steerSpeed", setup.steerSpeed);
    field(v, "wheelRadius", setup.wheelRadius);
    field(v, "wheelbase", setup.wheelbase);
    field(v, "track", setup.track);
    field(v, "axleHeight", setup.axleHeight);
    field(v, "axleOffsetZ", setup.axleOffsetZ);
    field(v, "suspensionRestLength", setup.suspensionRestLength);
    field(v, "suspensionStiffness", setup.suspensionStiffness);
    field(v, "dampingCompression", setup.dampingCompression);
    field(v, "dampingRelaxation", setup.dampingRelaxation);
    field(v, "frictionSlip", setup.frictionSlip);
    field(v, "rollInfluence", setup.rollInfluence);
    FIELD(v, wheels);
}

DriveInputs VehicleController::readControls() const {
    DriveInputs in;
    if (!engineRunning_ || !canControl_) return in;
    const OnScreenInput& screen = sceneObject().engine().service<OnScreenInput>();
    const Input& keys = sceneObject().engine().service<Input>();
    const float vertical = keys.getAxis("Vertical");
    // The stronger source wins instead of the sum: pedal 0.3 with the key at 1 gives 1. A negative
    // vertical adds nothing here and becomes brake below.
    in.throttle = std::clamp(std::max(screen.getAxis("Throttle"), vertical), 0.0f, 1.0f);
    in.brake = std::clamp(std::max(screen.getAxis("Brake"), -vertical), 0.0f, 1.0f);
    // Steering adds up, so opposite sources cancel: -0.5 on screen and 1 on the keys give 0.5.
    in.steer = std::clamp(screen.getAxis("Steer") + keys.getAxis("Horizontal"), -1.0f, 1.0f);
    return in;
}

void VehicleController::fixedUpdate() {
    // Read before the body checks, so inputs() is current even without a body.
    inputs_ = readControls();
    Rigidbody* rb = getComponent<Rigidbody>();
    if (!rb) {
        drive_.reset();
        // Warns once per component instead of on each physics step.
        if (!warnedNoBody_) {
            warnedNoBody_ = true;
            Log::warning("VehicleController on \"" + sceneObject().name() + "\" has no Rigidbody to drive");
        }
        return;
    }
    Physics& physics = sceneObject().engine().service<Physics>();
    btRigidBody* chassis = physics.bulletBody(*rb);
    if (!chassis) {
        drive_.reset();
        return;
    }
    // The drive is tied to the chassis it was built on, so a replaced Bullet body needs a new one.
    if (!drive_ || &drive_->chassis() != chassis) drive_ = std::make_unique<VehicleDrive>(physics.bulletWorld(), *chassis, setup);
    // Passed on each step so that changes to the public setup reach an existing drive.
    drive_->setSetup(setup);
    drive_->setDrivingAllowed(engineRunning_ && canControl_);
    drive_->setInputs(inputs_);
    drive_->step(sceneObject().engine().fixedDeltaTime());
}

void VehicleController::lateUpdate() {
    if (!drive_) return;
    // Wheels beyond the fourth are ignored. An empty entry is skipped without shifting the others,
    // since the index picks the wheel.
    const std::size_t n = std::min<std::size_t>(wheels.size(), 4);
    for (std::size_t i = 0; i < n; ++i) {
        if (SceneObject* w = wheels[i].get()) {
            w->transform().setPositionAndRotation(drive_->wheelPosition(static_cast<int>(i)),
                                                  drive_->wheelRotation(static_cast<int>(i)));
        }
    }
}

// With the drive gone, lateUpdate leaves the wheel objects where they are and forwardSpeed() reads
// 0; the next fixedUpdate that finds a body builds a new drive.
void VehicleController::onDisable() { drive_.reset(); }

float VehicleController::forwardSpeed() const { return drive_ ? drive_->forwardSpeed() : 0.0f; }

}  // namespace engine

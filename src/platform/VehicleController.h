#pragma once
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/VehicleDrive.h"

class btRigidBody;

namespace engine {

class Rigidbody;

// The bus's vehicle physics controller: a raycast vehicle (VehicleDrive) on the object's rigid
// body. Every physics step it reads the driving controls: the on-screen axes "Throttle",
// "Brake" (0..1, held pedals) and "Steer" (-1..1), and the engine's own axes "Vertical" (up:
// throttle, down: brake and reverse) and "Horizontal" (steering). It drives only while the engine
// is running and control is allowed; otherwise it brakes to a stop. The wheel objects, when
// given, are placed where the wheels are, for drawing.
class VehicleController : public Component {
    ENGINE_COMPONENT(VehicleController)
public:
    VehicleController();
    ~VehicleController() override;

    VehicleSetup setup;
    std::vector<Ref<SceneObject>> wheels;  // front left, front right, rear left, rear right

    void describe(FieldVisitor& v) override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onDisable() override;

    bool engineRunning() const { return engineRunning_; }
    void setEngineRunning(bool running) { engineRunning_ = running; }
    // Whether player input drives the vehicle.
    bool canControl() const { return canControl_; }
    void setCanControl(bool on) { canControl_ = on; }

    // What the controls ask for now (zero while the vehicle may not drive).
    const DriveInputs& inputs() const { return inputs_; }
    // Signed speed along the vehicle's forward axis, in m/s; 0 before the first physics step.
    float forwardSpeed() const;
    float speedKmh() const { return forwardSpeed() * 3.6f; }
    // The wheels on the body, or null before the first physics step and without a rigid body.
    const VehicleDrive* drive() const { return drive_.get(); }

private:
    DriveInputs readControls() const;

    bool engineRunning_ = true;
    bool canControl_ = true;
    DriveInputs inputs_;
    std::unique_ptr<VehicleDrive> drive_;
    bool warnedNoBody_ = false;
};

}  // namespace engine

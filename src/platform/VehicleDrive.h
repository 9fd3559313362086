#pragma once
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

class btDynamicsWorld;
class btRigidBody;

namespace engine {

// What the driver asks for this moment.
struct DriveInputs {
    float throttle = 0.0f;  // 0..1, the gas pedal
    float brake = 0.0f;     // 0..1, the brake pedal; held at a standstill it reverses
    float steer = 0.0f;     // -1 (left) .. 1 (right)
};

// The handling of a four-wheeled vehicle, in metres, seconds and degrees. Forces are worked out
// from the chassis mass, so the same numbers suit a light or a heavy body. The defaults are a
// bus tuned for phone play: gentle acceleration, a modest top speed, strong brakes, wide steering
// at parking speed that narrows as the bus speeds up, and almost no body roll.
struct VehicleSetup {
    float topSpeed = 12.0f;           // forward, m/s (about 43 km/h)
    float reverseSpeed = 4.0f;        // m/s
    float acceleration = 3.0f;        // m/s² at full throttle
    float brakeDeceleration = 8.0f;   // m/s² at full brake
    float coastDeceleration = 1.0f;   // m/s² with no pedal pressed, and at top speed
    float maxSteerAngle = 35.0f;      // at a standstill
    float steerAngleAtTopSpeed = 10.0f;
    float steerSpeed = 120.0f;        // how fast the wheels turn, degrees per second
    // Geometry in the chassis body's own axes (x right, y up, z forward).
    float wheelRadius = 0.5f;
    float wheelbase = 6.0f;           // front axle to rear axle
    float track = 2.2f;               // left wheel to right wheel
    float axleHeight = -1.0f;         // where the suspension is fixed, below the body origin
    float axleOffsetZ = 0.0f;         // axle midpoint along z
    float suspensionRestLength = 0.4f;
    float suspensionStiffness = 40.0f;   // per unit of chassis mass
    float dampingCompression = 3.0f;
    float dampingRelaxation = 3.5f;
    float frictionSlip = 2.0f;           // tyre grip coefficient
    float rollInfluence = 0.05f;         // 0: side forces at the centre of mass (no roll)
};

// A Bullet raycast vehicle on an existing dynamic chassis body: four wheels, rear-wheel drive,
// brakes on all four, front steering, a top speed. step() runs the wheels (ray casts,
// suspension, tyre forces) and must be called right before every world step, with the same
// time. While driving is not allowed the vehicle brakes to a stop and ignores the pedals. The
// wheel rays ignore the chassis and volumes that take no contacts (triggers).
class VehicleDrive {
public:
    VehicleDrive(btDynamicsWorld& world, btRigidBody& chassis, const VehicleSetup& setup);
    ~VehicleDrive();
    VehicleDrive(const VehicleDrive&) = delete;
    VehicleDrive& operator=(const VehicleDrive&) = delete;

    // One wheel update of `dt` seconds; does nothing for a chassis without mass (kinematic).
    void step(float dt);
    btRigidBody& chassis() const;

    void setInputs(const DriveInputs& in);
    const DriveInputs& inputs() const;
    void setDrivingAllowed(bool allowed);
    bool drivingAllowed() const;
    void setSetup(const VehicleSetup& setup);
    const VehicleSetup& setup() const;

    // Signed speed along the chassis forward axis, m/s.
    float forwardSpeed() const;
    // Current steering angle of the front wheels in degrees (positive: right).
    float steerAngle() const;
    int wheelsOnGround() const;
    // World placement of wheel i (0 front left, 1 front right, 2 rear left, 3 rear right).
    glm::vec3 wheelPosition(int i) const;
    glm::quat wheelRotation(int i) const;
    // Puts the wheels back at rest after the chassis was moved by code.
    void resetSuspension();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

/*
 * Turns pedal and steering input into wheel forces on a Bullet raycast vehicle. The setters store
 * inputs, permission and handling on the vehicle, and nothing moves until step(). Each step first
 * converts that state and the current speed into an engine force, a brake impulse and a steering
 * angle, then lets Bullet cast the wheel rays and push the chassis. The world step that follows
 * moves the body, so wheel poses are worked out afresh when they are asked for.
 */
#include "platform/VehicleDrive.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

namespace engine {

namespace {
constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kStandstill = 0.3f;  // m/s below which the brake pedal reverses

// Wheel rays against everything that takes contacts except the chassis itself. Static geometry
// is a plain collision object, which the stock raycaster would not count as ground.
class WheelRaycaster : public btVehicleRaycaster {
public:
    WheelRaycaster(btCollisionWorld& world, const btCollisionObject& chassis) : world_(world), chassis_(chassis) {}

    // Null tells Bullet that the wheel hangs in the air. Otherwise the hit fraction along the ray
    // gives the suspension length.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Callback : btCollisionWorld::ClosestRayResultCallback {
            Callback(const btVector3& a, const btVector3& b, const btCollisionObject* self)
                : ClosestRayResultCallback(a, b), self_(self) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                // Rays start inside the chassis, so without the self test a wheel could stand on
                // its own body. The base call then applies the usual group and mask filter.
                if (o == self_ || !o->hasContactResponse()) return false;
                return ClosestRayResultCallback::needsCollision(proxy);
            }
            const btCollisionObject* self_;
        } cb(from, to, &chassis_);
        // Selects Bullet's GJK cast for convex shapes in place of its faster, approximate default.
        cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        world_.rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }

private:
    btCollisionWorld& world_;
    const btCollisionObject& chassis_;
};

// The raycast vehicle with the driver's controls applied at the start of every update, so the
// brake impulses match the step the world actually takes.
class BusVehicle : public btRaycastVehicle {
public:
    BusVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, btVehicleRaycaster* caster)
        : btRaycastVehicle(tuning, chassis, caster) {}

    // Kept as given until replaced; applyControls clamps the values when it uses them.
    DriveInputs inputs;
    VehicleSetup setup;
    bool allowed = true;
    // Carried from step to step, because the wheels turn towards the wanted angle at a limited
    // rate.
    float steer = 0.0f;  // radians

    float forwardSpeed() const {
        const btRigidBody* body = getRigidBody();
        // Column 2 of the basis is the body's z axis in world space. The dot product drops
        // sideways and vertical motion and goes negative in reverse.
        const btVector3 fwd = body->getWorldTransform().getBasis().getColumn(2);
        return static_cast<float>(fwd.dot(body->getLinearVelocity()));
    }

    void updateVehicle(btScalar step) override {
        btRigidBody* body = getRigidBody();
        // Bullet's suspension takes the mass as one over the inverse mass, so a massless chassis
        // must not get that far.
        if (body->getInvMass() <= 0 || step <= 0) return;
        // A parked bus must not fall asleep: the wheels push it awake.
        if (body->getActivationState() != DISABLE_DEACTIVATION) body->forceActivationState(DISABLE_DEACTIVATION);
        // Must precede the base update, which consumes the engine force, brake and steering set
        // here.
        applyControls(static_cast<float>(step));
        btRaycastVehicle::updateVehicle(step);
    }

private:
    void applyControls(float dt) {
        btRigidBody* body = getRigidBody();
        const float invMass = static_cast<float>(body->getInvMass());
        const float mass = invMass > 0.0f ? 1.0f / invMass : 0.0f;
        const float v = forwardSpeed();
        // The pedals cancel out: throttle 1 with brake 0.4 gives 0.6, and both fully pressed give
        // 0, which coasts.
        const float pedal = allowed ? std::clamp(inputs.throttle, 0.0f, 1.0f) - std::clamp(inputs.brake, 0.0f, 1.0f) : 0.0f;

        float force = 0.0f;    // per driven wheel
        float decel = 0.0f;    // wanted braking, m/s²
        // Tested before the pedals, so a forbidden vehicle brakes fully whatever is pressed.
        // Steering below still follows the input.
        if (!allowed) {
            decel = setup.brakeDeceleration;
        } else if (pedal > 0.0f) {
            // Throttle while rolling backwards brakes first and drives once the speed is within
            // 0.3 m/s of rest. The two rear wheels share the force: 10000 kg at 3 m/s² gives 15000
            // N each.
            if (v < -kStandstill)
                decel = setup.brakeDeceleration * pedal;
            else if (v < setup.topSpeed)
                force = pedal * mass * setup.acceleration * 0.5f;
            else
                decel = setup.coastDeceleration;
        } else if (pedal < 0.0f) {
            // The mirror case: at 5 m/s the brake pedal slows the bus, at 0.2 m/s it drives it
            // backwards, and at the reverse limit the bus coasts.
            if (v > kStandstill)
                decel = setup.brakeDeceleration * -pedal;
            else if (v > -setup.reverseSpeed)
                force = pedal * mass * setup.acceleration * 0.5f;
            else
                decel = setup.coastDeceleration;
        } else {
            decel = setup.coastDeceleration;
        }
        // A wheel's brake is the largest impulse its rolling friction may take out this substep.
        const btScalar brake = mass * decel * dt / 4.0f;
        // For 10000 kg, 8 m/s² and a 1/60 s step, each wheel may take out about 333 N·s. Both
        // values are written for each wheel on every step, since Bullet keeps the last ones it was
        // given. The branches above set a force or a deceleration, not both, so the front wheels
        // roll freely while the bus drives.
        for (int i = 0; i < getNumWheels(); ++i) {
            const bool rear = i >= 2;
            applyEngineForce(rear ? force : 0.0f, i);
            setBrake(force != 0.0f && rear ? 0.0f : brake, i);
        }

        // The limit narrows linearly with speed in either direction. With the defaults, 6 m/s is
        // half of top speed and gives 35 - 25 * 0.5 = 22.5 degrees. The 0.1 floor avoids dividing
        // by a zero top speed.
        const float speedShare = std::clamp(std::fabs(v) / std::max(0.1f, setup.topSpeed), 0.0f, 1.0f);
        const float limit = (setup.maxSteerAngle + (setup.steerAngleAtTopSpeed - setup.maxSteerAngle) * speedShare) * kDegToRad;
        const float wanted = std::clamp(inputs.steer, -1.0f, 1.0f) * limit;
        // At 120 degrees per second a 1/60 s step turns the wheels by at most 2 degrees.
        const float maxStep = setup.steerSpeed * kDegToRad * dt;
        steer += std::clamp(wanted - steer, -maxStep, maxStep);
        setSteeringValue(steer, 0);
        setSteeringValue(steer, 1);
    }
};
}  // namespace

class VehicleDrive::Impl {
public:
    Impl(btDynamicsWorld& w, btRigidBody& chassis, const VehicleSetup& s) : caster(w, chassis) {
        btRaycastVehicle::btVehicleTuning tuning;
        vehicle = std::make_unique<BusVehicle>(tuning, &chassis, &caster);
        // Right is x, up is y and forward is z, matching the column forwardSpeed() reads.
        vehicle->setCoordinateSystem(0, 1, 2);
        addWheels(s);
    }

    void addWheels(const VehicleSetup& s) {
        vehicle->setup = s;
        // Up crossed with this axle, (0,1,0) x (-1,0,0), gives +z, so a positive engine force
        // pushes forward.
        const btVector3 down(0, -1, 0), axle(-1, 0, 0);
        const float x = s.track * 0.5f, zf = s.axleOffsetZ + s.wheelbase * 0.5f, zr = s.axleOffsetZ - s.wheelbase * 0.5f;
        // The order is a contract: applyControls steers wheels 0 and 1 and drives 2 and 3. With
        // the defaults they sit at x = ±1.1 and z = ±3.
        const btVector3 points[4] = {{-x, s.axleHeight, zf}, {x, s.axleHeight, zf}, {-x, s.axleHeight, zr}, {x, s.axleHeight, zr}};
        btRaycastVehicle::btVehicleTuning tuning;
        for (int i = 0; i < 4; ++i) vehicle->addWheel(points[i], down, axle, s.suspensionRestLength, s.wheelRadius, tuning, i < 2);
        applyTuning(s);
    }

    // Rewrites the wheel numbers in place, also for a running vehicle. The mounting points stay
    // where addWheels put them.
    void applyTuning(const VehicleSetup& s) {
        vehicle->setup = s;
        // Read once here, whereas applyControls reads the mass on every step. After a change of
        // chassis mass, apply the setup again to refresh the force cap.
        const float invMass = static_cast<float>(vehicle->getRigidBody()->getInvMass());
        const float mass = invMass > 0.0f ? 1.0f / invMass : 1.0f;
        for (int i = 0; i < vehicle->getNumWheels(); ++i) {
            btWheelInfo& w = vehicle->getWheelInfo(i);
            w.m_suspensionRestLength1 = s.suspensionRestLength;
            w.m_wheelsRadius = s.wheelRadius;
            w.m_suspensionStiffness = s.suspensionStiffness;
            w.m_wheelsDampingCompression = s.dampingCompression;
            w.m_wheelsDampingRelaxation = s.dampingRelaxation;
            w.m_frictionSlip = s.frictionSlip;
            w.m_rollInfluence = s.rollInfluence;
            // Bullet wants centimetres. Travel equal to the rest length lets the spring compress
            // right up to its mount.
            w.m_maxSuspensionTravelCm = s.suspensionRestLength * 100.0f;
            // The cap is an absolute force: leave room for a heavy body landing hard.
            w.m_maxSuspensionForce = mass * 60.0f;
        }
    }

    // Declared before the vehicle, which holds a pointer to it, so it is destroyed after the
    // vehicle.
    WheelRaycaster caster;
    std::unique_ptr<BusVehicle> vehicle;
};

VehicleDrive::VehicleDrive(btDynamicsWorld& world, btRigidBody& chassis, const VehicleSetup& setup)
    : impl_(std::make_unique<Impl>(world, chassis, setup)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
VehicleDrive::~VehicleDrive() = default;

// Nothing here registers the vehicle with the world, so the wheels advance through this call.
void VehicleDrive::step(float dt) { impl_->vehicle->updateVehicle(dt); }
btRigidBody& VehicleDrive::chassis() const { return *impl_->vehicle->getRigidBody(); }

void VehicleDrive::setInputs(const DriveInputs& in) { impl_->vehicle->inputs = in; }
const DriveInputs& VehicleDrive::inputs() const { return impl_->vehicle->inputs; }
void VehicleDrive::setDrivingAllowed(bool allowed) { impl_->vehicle->allowed = allowed; }
bool VehicleDrive::drivingAllowed() const { return impl_->vehicle->allowed; }
void VehicleDrive::setSetup(const VehicleSetup& setup) { impl_->applyTuning(setup); }
const VehicleSetup& VehicleDrive::setup() const { return impl_->vehicle->setup; }
float VehicleDrive::forwardSpeed() const { return impl_->vehicle->forwardSpeed(); }
float VehicleDrive::steerAngle() const { return impl_->vehicle->steer / kDegToRad; }

int VehicleDrive::wheelsOnGround() const {
    int n = 0;
    for (int i = 0; i < impl_->vehicle->getNumWheels(); ++i)
        if (impl_->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact) ++n;
    return n;
}

glm::vec3 VehicleDrive::wheelPosition(int i) const {
    // The chassis may have moved since the last wheel update, so the pose is recomputed; false
    // takes the physics transform instead of the motion state's interpolated one.
    impl_->vehicle->updateWheelTransform(i, false);
    const btVector3 p = impl_->vehicle->getWheelInfo(i).m_worldTransform.getOrigin();
    return {p.x(), p.y(), p.z()};
}

glm::quat VehicleDrive::wheelRotation(int i) const {
    impl_->vehicle->updateWheelTransform(i, false);
    const btQuaternion q = impl_->vehicle->getWheelInfo(i).m_worldTransform.getRotation();
    // glm's constructor takes w first.
    return glm::quat(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()));
}

void VehicleDrive::resetSuspension() { impl_->vehicle->resetSuspension(); }

}  // namespace engine

/*
 * Switch selects how lateUpdate() places the camera: 0 orbits the target, and n from 1 up uses
 * viewpoint n - 1 of cameraSwitchView. CameraSwitch() steps that number, called directly or by
 * name through callAction(). The orbit path sets the rotation first and derives the position from
 * it.
 */
#include "vehicle/OrbitFollower.h"

#include "platform/Engine.h"
#include "platform/Mathf.h"
#include "platform/Physics.h"

namespace game {

void OrbitFollower::describe(engine::FieldVisitor& v) {
    FIELD(v, target);
    FIELD(v, smooth);
    FIELD(v, distance);
    FIELD(v, height);
    FIELD(v, Angle);
    FIELD(v, cameraSwitchView);
    FIELD(v, lineOfSightMask);
    FIELD(v, yVelocity);
    FIELD(v, xVelocity);
    FIELD(v, Switch);
    FIELD(v, rb);
    FIELD(v, Speed);
}

void OrbitFollower::lateUpdate() {
    const float dt = engine::Time::deltaTime();
    engine::Transform& cam = transform();
    if (Switch != 0) {
        engine::SceneObject* view = cameraSwitchView.at(static_cast<std::size_t>(Switch - 1)).require();
        cam.setPosition(view->transform().position());
        // The position jumps to the viewpoint at once, while the rotation closes dt * 5 of the gap
        // per frame, 0.1 at a dt of 0.02.
        cam.setRotation(engine::nlerpClamped(cam.rotation(), view->transform().rotation(), dt * 5.0f));
        return;
    }
    const engine::Transform& t = target->transform();
    const float yaw = engine::Mathf::SmoothDampAngle(cam.eulerAngles().y, t.eulerAngles().y, yVelocity, smooth, dt);
    cam.setRotation(engine::eulerToQuat(glm::vec3(Angle, yaw, 0.0f)));
    // Depends on the rotation just set, so it has to come after setRotation().
    const glm::vec3 back = -cam.forward();
    const glm::vec3 lookPoint = t.position() + glm::vec3(0.0f, height, 0.0f);
    const float d = AdjustLineOfSight(lookPoint, back);
    cam.setPosition(lookPoint + back * d);
}

float OrbitFollower::AdjustLineOfSight(const glm::vec3& lookPoint, const glm::vec3& direction) {
    engine::RaycastHit hit;
    if (sceneObject().engine().service<engine::Physics>().raycast(lookPoint, direction, hit, distance, lineOfSightMask))
        return hit.distance;
    return distance;
}

void OrbitFollower::CameraSwitch() {
    Switch = Switch + 1;
    // With two viewpoints Switch runs 0, 1, 2, 0; with none it falls straight back to 0.
    if (Switch > static_cast<int>(cameraSwitchView.size())) Switch = 0;
}

bool OrbitFollower::callAction(const std::string& method, const engine::ActionArg&) {
    if (method != "CameraSwitch") return false;
    CameraSwitch();
    return true;
}

}  // namespace game

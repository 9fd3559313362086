/*
 * Advances an angle by speed times frame time and rebuilds the whole local rotation from it each
 * frame, so no error builds up in the quaternion.
 */
#include "screens/ObjectRotator.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Transform.h"

ENGINE_ENUM(game::ObjectRotator::Axis, {{"X", 0}, {"Y", 1}, {"Z", 2}})

namespace game {

void ObjectRotator::describe(engine::FieldVisitor& v) {
    FIELD(v, RotateAxis);
    FIELD(v, RotarSpeed);
}

void ObjectRotator::start() { OriginalRotate = transform().localEulerAngles(); }

void ObjectRotator::update() {
    // fmod keeps the sign and stays within a turn: 350 + 18 becomes 8. The angle counts from 0,
    // not from the object's authored angle on that axis.
    rotateDegree = std::fmod(rotateDegree + RotarSpeed * engine::Time::deltaTime(), 360.0f);
    glm::vec3 euler;
    switch (RotateAxis) {
    case Axis::Y: euler = {OriginalRotate.x, rotateDegree, OriginalRotate.z}; break;
    case Axis::Z: euler = {OriginalRotate.x, OriginalRotate.y, rotateDegree}; break;
    default: euler = {rotateDegree, OriginalRotate.y, OriginalRotate.z}; break;
    }
    transform().setLocalRotation(engine::eulerToQuat(euler));
}

ENGINE_REGISTER_COMPONENT(ObjectRotator)

}  // namespace game

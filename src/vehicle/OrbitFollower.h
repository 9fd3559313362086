#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Rigidbody.h"
#include "platform/SceneObject.h"

namespace game {

// What FollowCamera and FollowTransformationcamera share: after every frame's updates, the
// camera sits behind and above the target at a fixed pitch, turns with the target's heading
// with critically damped smoothing, pulls in to whatever blocks the line of sight, or shows one
// of the fixed viewpoints chosen by CameraSwitch().
class OrbitFollower : public engine::Component {
public:
    engine::Ref<engine::SceneObject> target;
    float smooth = 0.3f;
    float distance = 5.0f;
    float height = 1.0f;
    float Angle = 20.0f;
    std::vector<engine::Ref<engine::SceneObject>> cameraSwitchView;
    int lineOfSightMask = 0;
    float yVelocity = 0.0f;
    float xVelocity = 0.0f;
    int Switch = 0;
    engine::Ref<engine::Rigidbody> rb;
    float Speed = 0.0f;

    void describe(engine::FieldVisitor& v) override;
    void lateUpdate() override;
    bool callAction(const std::string& method, const engine::ActionArg& arg) override;

    void CameraSwitch();

protected:
    // The distance to put between the look point and the camera along `direction`.
    float AdjustLineOfSight(const glm::vec3& lookPoint, const glm::vec3& direction);
};

}  // namespace game

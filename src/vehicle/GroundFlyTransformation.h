#pragma once
#include <string>

#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Rigidbody.h"
#include "platform/SceneObject.h"
#include "platform/Sequence.h"

namespace game {

// Switches the robot between walking (the third-person controller under the ground joystick)
// and flying (FlyControls under the flight joystick and the climb and descend controls): it
// swaps the on-screen controls, turns the collision capsule, sets gravity and the vertical
// lock, and blends the flight pose layer in or out.
class GroundFlyTransformation : public engine::Component {
    ENGINE_COMPONENT(GroundFlyTransformation)
public:
    float animweight = 0.0f;
    engine::Ref<engine::Rigidbody> rb;
    float upforce = 0.0f;
    engine::Ref<engine::SceneObject> joystikground;
    engine::Ref<engine::SceneObject> joystikfly;
    engine::Ref<engine::SceneObject> upbtn;
    engine::Ref<engine::SceneObject> downbtn;
    engine::Ref<engine::SceneObject> groundbtn;
    engine::Ref<engine::SceneObject> flybtn;
    engine::Ref<engine::SceneObject> T2B;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::AudioSource> walk;
    engine::Ref<engine::AudioSource> flysound;
    engine::Ref<engine::AudioSource> robotland;

    void describe(engine::FieldVisitor& v) override;
    void start() override;
    bool callAction(const std::string& method, const engine::ActionArg& arg) override;

    void RobotFly();
    void RobotDown();
    void RobotPos();
    void SetRotationX();
    void Walk();
    void Nowalk();
    void Flysound();
    void NoFlysound();
    engine::Sequence Weight();
    engine::Sequence WeightDown();

private:
    void SetTransformminusY(float n);
    void SetTransformY(float n);
    void SetTransformYRobotonground(float n);

    engine::SequenceHandle blend_;  // the blend started last; kept, never used to stop it
};

}  // namespace game

/*
 * Plays the change between a vehicle (p1.obj) and its robot (p2.obj) as timed sequences. Each
 * direction first shows a separate morph model at the place of the one that is leaving, waits for
 * it to play, then puts the other one there. Cameras, on-screen controls and the minimap target
 * change hands along the way. The leaving object's position is read again after the wait, so it
 * must keep its x and z meanwhile. GoReverse does not deactivate the robot; Buttonclick2 lowers it
 * through RobotPos.
 */
#include "vehicle/MyTransformation.h"

#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/MiniMap.h"
#include "platform/Rigidbody.h"
#include "platform/ThirdPersonUserControl.h"
#include "platform/VehicleController.h"
#include "vehicle/FollowCamera.h"
#include "vehicle/FollowTransformationcamera.h"
#include "vehicle/GroundFlyTransformation.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MyTransformation)

using engine::require;
using engine::SceneObject;

namespace {
// Heights are absolute world heights at the other vehicle's x and z.
constexpr float kMorphHeight = 2.86f;
constexpr float kRobotHeight = 1.48f;

// All three are set together: with alpha alone at 0, the invisible controls would still catch
// touches.
void setControls(engine::CanvasGroup& g, bool on) {
    g.interactable = on;
    g.blocksRaycasts = on;
    g.alpha = on ? 1.0f : 0.0f;
}

// Takes only x and z from the object, so one parked at y = -30 still yields a spot at the
// requested height.
glm::vec3 atHeight(const SceneObject& o, float y) {
    const glm::vec3 p = o.transform().position();
    return {p.x, y, p.z};
}

// Code placement keeps a body's velocity. A vehicle put back in the world after lying hidden
// (and falling) below it must arrive at rest, or it drops through the ground; a bus hidden
// while driving must not roll on under the ground, or the robot appears far from the morph.
void settle(SceneObject& o) {
    // An object without a Rigidbody is left as it is.
    if (auto* rb = o.getComponent<engine::Rigidbody>()) {
        rb->setVelocity(glm::vec3(0.0f));
        rb->setAngularVelocity(glm::vec3(0.0f));
    }
}

// Changes only the image; the button's object stays active.
void showImage(engine::Ref<engine::Button>& button, bool shown) {
    require(button->getComponent<engine::Image>(), button.fieldName())->setShown(shown);
}

engine::MiniMap& miniMap() { return *require(engine::MiniMap::find(), "MiniMap"); }
engine::Animator& animatorOf(SceneObject& o) { return *require(o.getComponent<engine::Animator>(), "Animator"); }

template <class T>
T& on(SceneObject& o, const char* what) {
    return *require(o.getComponent<T>(), what);
}
}  // namespace

// Begins in the vehicle state with its controls usable, and makes sure the robot's walking and
// flight-switch components are enabled.
void MyTransformation::start() {
    setControls(*p1.controls, true);
    on<engine::ThirdPersonUserControl>(*p2.obj, "ThirdPersonUserControl on p2.obj").setEnabled(true);
    on<GroundFlyTransformation>(*p2.obj, "GroundFlyTransformation on p2.obj").setEnabled(true);
}

// Both calls return without waiting for the morph, so a caller's next statements run while it is
// in progress.
void MyTransformation::TransformToRobot() { startSequence(Go()); }
void MyTransformation::TransformToBus() { startSequence(GoReverse()); }

engine::Sequence MyTransformation::Go() {
    trans->play();
    // The engine is cut and the body stopped before the wait because the robot will be placed at
    // this vehicle's x and z three seconds later.
    on<engine::VehicleController>(*p1.obj, "VehicleController on p1.obj").setEngineRunning(false);
    settle(*p1.obj);
    setControls(*p1.controls, false);
    p1.cam->setActive(false);
    p2.cam->setActive(true);
    // The two followers share one camera, so one is enabled as the other is disabled: this one for
    // the morph, FollowCamera for the robot.
    on<FollowTransformationcamera>(*p2.cam, "FollowTransformationcamera on p2.cam").setEnabled(true);
    on<FollowCamera>(*p2.cam, "FollowCamera on p2.cam").setEnabled(false);
    // The model takes the vehicle's x, z and rotation but stands at 2.86, whatever the vehicle's
    // own height is.
    p1.transformobj->transform().setPosition(atHeight(*p1.obj, kMorphHeight));
    p1.transformobj->transform().setRotation(p1.obj->transform().rotation());
    p1.transformobj->setActive(true);
    animatorOf(*p1.transformobj).setBool("Check", true);
    miniMap().SetTarget(p1.transformobj.get());
    co_await engine::waitSeconds(3.0);

    trans->stop();
    on<FollowTransformationcamera>(*p2.cam, "FollowTransformationcamera on p2.cam").setEnabled(false);
    on<FollowCamera>(*p2.cam, "FollowCamera on p2.cam").setEnabled(true);
    p2.obj->transform().setRotation(p1.obj->transform().rotation());
    // The vehicle may already be hidden below ground, so the height comes from the constant 1.48
    // and not from the vehicle.
    p2.obj->transform().setPosition(atHeight(*p1.obj, kRobotHeight));
    settle(*p2.obj);
    engine::Log::info("robot position");
    p1.transformobj->setActive(false);
    p2.obj->setActive(true);
    // The minimap follows whichever object is on show: the morph model during the wait, the robot
    // from here on.
    miniMap().SetTarget(p2.obj.get());
    p2.Robotcontrols->setActive(true);
    showImage(p2.fly, true);
    showImage(p2.trans, true);
    showImage(p2.Joystik, true);
    animatorOf(*p1.transformobj).setBool("Check", false);
}

engine::Sequence MyTransformation::GoReverse() {
    // The zero wait defers the rest, so the caller finishes first; after Buttonclick2 the robot is
    // then already at -30, which atHeight disregards.
    co_await engine::waitSeconds(0.0);

    trans->play();
    showImage(p2.fly, false);
    showImage(p2.trans, false);
    showImage(p2.Joystik, false);
    miniMap().SetTarget(p1.obj.get());
    p2.Robotcontrols->setActive(false);
    p1.transformobj->setActive(true);
    miniMap().SetTarget(p1.transformobj.get());
    on<FollowTransformationcamera>(*p2.cam, "FollowTransformationcamera on p2.cam").setEnabled(true);
    on<FollowCamera>(*p2.cam, "FollowCamera on p2.cam").setEnabled(false);
    p1.transformobj->transform().setPosition(atHeight(*p2.obj, kMorphHeight));
    p1.transformobj->transform().setRotation(p2.obj->transform().rotation());
    animatorOf(*p1.transformobj).setBool("Check2", true);
    co_await engine::waitSeconds(4.0);

    trans->stop();
    p1.cam->setActive(true);
    p2.cam->setActive(false);
    // The vehicle comes back at the morph model's height, 2.86, and not at the robot's 1.48.
    p1.obj->transform().setPosition(atHeight(*p2.obj, kMorphHeight));
    p1.obj->transform().setRotation(p2.obj->transform().rotation());
    settle(*p1.obj);
    miniMap().SetTarget(p1.obj.get());
    // The engine starts only once the vehicle is in place and at rest, so no earlier motion
    // carries over.
    on<engine::VehicleController>(*p1.obj, "VehicleController on p1.obj").setEngineRunning(true);
    p1.transformobj->setActive(false);
    // The controls come back last, which keeps the player from driving during the four-second
    // morph.
    setControls(*p1.controls, true);
    co_await engine::waitSeconds(1.0);
}

bool MyTransformation::callAction(const std::string& method, const engine::ActionArg&) {
    if (method == "TransformToRobot") TransformToRobot();
    else if (method == "TransformToBus") TransformToBus();
    else return false;
    return true;
}

}  // namespace game

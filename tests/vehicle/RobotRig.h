/*
 * Builds a complete robot inside a caller's Engine, in its walking state, for tests that switch it
 * between ground and flight. The constructor creates the objects and wires them into
 * GroundFlyTransformation without running a frame, so a test can still adjust anything before the
 * first one. Afterwards the test drives the engine and reads the results through the stored
 * pointers or shown().
 */
#pragma once
// A robot as the gameplay scene has it: body, capsule, animation controller, walking
// controller, flight controls and the on-screen controls GroundFlyTransformation switches.
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/CapsuleCollider.h"
#include "platform/Engine.h"
#include "platform/Rigidbody.h"
#include "platform/ThirdPersonCharacter.h"
#include "platform/ThirdPersonUserControl.h"
#include "vehicle/FlyControls.h"
#include "vehicle/GroundFlyTransformation.h"

namespace testrig {

// Holds plain pointers to objects made through the Engine and releases none of them, so a Robot
// must not be used after its Engine is gone.
struct Robot {
    engine::SceneObject* obj = nullptr;
    engine::Rigidbody* rb = nullptr;
    engine::CapsuleCollider* capsule = nullptr;
    engine::Animator* anim = nullptr;
    engine::ThirdPersonUserControl* userControl = nullptr;
    game::FlyControls* fly = nullptr;
    game::GroundFlyTransformation* gft = nullptr;
    // These have no initializers of their own; the constructor body assigns all seven.
    engine::SceneObject *joystikground, *joystikfly, *upbtn, *downbtn, *groundbtn, *flybtn, *T2B;
    engine::AudioSource* robotland = nullptr;

    // The name applies to the robot object alone. The controls get the same fixed names for each
    // rig, so with two robots in one Engine reach them through these pointers, not by a name
    // lookup.
    explicit Robot(engine::Engine& eng, const char* name = "Robot") {
        obj = eng.create(name);
        obj->setTag("Robot");
        rb = obj->addComponent<engine::Rigidbody>();
        rb->setMass(80.0f);
        // Keeps physics from tipping the body over when it collides.
        rb->setConstraints(engine::RigidbodyConstraints::FreezeRotation);
        capsule = obj->addComponent<engine::CapsuleCollider>();
        capsule->setCenter({0, 1, 0});
        anim = obj->addComponent<engine::Animator>();
        anim->addParameter("Idle", engine::AnimatorParameterType::Bool);
        anim->addLayer("Flight pose", 0.0f);
        anim->setApplyRootMotion(true);
        obj->addComponent<engine::ThirdPersonCharacter>();
        userControl = obj->addComponent<engine::ThirdPersonUserControl>();
        fly = obj->addComponent<game::FlyControls>();
        // The rig starts on the ground, so the flight controls are off while the walking
        // controller keeps its default state.
        fly->setEnabled(false);
        gft = obj->addComponent<game::GroundFlyTransformation>();
        // Creates the control as a separate object without a parent, so hiding or moving the robot
        // does not carry over to it.
        auto control = [&](const char* n, bool shown) {
            engine::SceneObject* o = eng.create(n);
            o->setActive(shown);
            return o;
        };
        // The starting visibility matches walking: shown() gives true, false, false, false, false,
        // true, true.
        joystikground = control("joystikground", true);
        joystikfly = control("joystikfly", false);
        upbtn = control("upbtn", false);
        downbtn = control("downbtn", false);
        groundbtn = control("groundbtn", false);
        flybtn = control("flybtn", true);
        T2B = control("T2B", true);
        gft->joystikground = joystikground;
        gft->joystikfly = joystikfly;
        gft->upbtn = upbtn;
        gft->downbtn = downbtn;
        gft->groundbtn = groundbtn;
        gft->flybtn = flybtn;
        gft->T2B = T2B;
        // The three audio sources share one child of the robot, and only the landing one gets a
        // clip name to recognise it by.
        engine::SceneObject* sounds = eng.create("robot sounds", obj);
        robotland = sounds->addComponent<engine::AudioSource>();
        robotland->clip.name = "robotland";
        gft->robotland = robotland;
        gft->walk = sounds->addComponent<engine::AudioSource>();
        gft->flysound = sounds->addComponent<engine::AudioSource>();
    }

    // Which of the switched controls are shown, in the order
    // joystikground, joystikfly, upbtn, downbtn, groundbtn, flybtn, T2B.
    std::vector<bool> shown() const {
        return {joystikground->activeSelf(), joystikfly->activeSelf(), upbtn->activeSelf(), downbtn->activeSelf(),
                groundbtn->activeSelf(),     flybtn->activeSelf(),     T2B->activeSelf()};
    }
};

}  // namespace testrig

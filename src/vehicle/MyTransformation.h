#pragma once
#include <string>

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/SceneObject.h"
#include "platform/Sequence.h"
#include "platform/UI.h"

namespace game {

// The bus side of a bus-robot pair (despite the name).
struct PlayerCharacter {
    engine::Ref<engine::SceneObject> obj;          // the bus
    engine::Ref<engine::CanvasGroup> controls;     // the bus's on-screen driving controls
    engine::Ref<engine::SceneObject> cam;          // the bus camera
    engine::Ref<engine::SceneObject> transformobj; // the animated morph model

    void describe(engine::FieldVisitor& v) {
        FIELD(v, obj);
        FIELD(v, controls);
        FIELD(v, cam);
        FIELD(v, transformobj);
    }
};

// The robot side of the pair.
struct PlayerCar {
    engine::Ref<engine::SceneObject> obj;  // the robot
    engine::Ref<engine::CanvasGroup> controls;
    engine::Ref<engine::SceneObject> cam;  // the robot camera, with both orbit followers
    engine::Ref<engine::SceneObject> Robotcontrols;
    engine::Ref<engine::Button> fly;
    engine::Ref<engine::Button> Joystik;
    engine::Ref<engine::Button> trans;

    void describe(engine::FieldVisitor& v) {
        FIELD(v, obj);
        FIELD(v, controls);
        FIELD(v, cam);
        FIELD(v, Robotcontrols);
        FIELD(v, fly);
        FIELD(v, Joystik);
        FIELD(v, trans);
    }
};

// Turns the bus into the walking and flying robot and back, as timed stages: the morph model
// plays at the vehicle's place for 3 s (to robot) or 4 s (to bus) with the transformation sound,
// then the other vehicle appears there with its camera and controls. Calls are not guarded
// against a sequence already running: a second call runs a second sequence alongside.
class MyTransformation : public engine::Component {
    ENGINE_COMPONENT(MyTransformation)
public:
    PlayerCharacter p1;
    PlayerCar p2;
    engine::Ref<engine::AudioSource> trans;

    void describe(engine::FieldVisitor& v) override {
        FIELD(v, p1);
        FIELD(v, p2);
        FIELD(v, trans);
    }
    void start() override;
    bool callAction(const std::string& method, const engine::ActionArg& arg) override;

    void TransformToRobot();
    void TransformToBus();

private:
    engine::Sequence Go();
    engine::Sequence GoReverse();
};

}  // namespace game

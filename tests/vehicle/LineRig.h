/*
 * Builds the scene for the vehicle tests and hands out pointers to its parts. Lines resets the
 * shared GameManager, sets the selected line, creates ground and mini-map, and calls build once
 * per line. In build the bus, morph, robot and controls come first, and MyTransformation ties them
 * together at the end. A test can then seat riders, add buttons and bind them before anything has
 * started, and step the engine with frame() or run().
 */
#pragma once
// The gameplay scene's vehicles for the three bus lines: per line a bus (body, volume, vehicle
// controller, transport component with five bus seats, transformation pair) and its robot
// (RobotRig, five robot seats, camera with both orbit followers, robot controls), plus the
// ground, the mini-map, a disabled gameplay controller holding one empty level record, and the
// line buttons. Nothing runs until the first frame.
#include <memory>
#include <string>
#include <vector>

#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/MiniMap.h"
#include "platform/UI.h"
#include "platform/VehicleController.h"
#include "session/GameController.h"
#include "session/GameManager.h"
#include "transport/CollisionEnter.h"
#include "vehicle/ButtonClick2bus.h"
#include "vehicle/Buttonclick.h"
#include "vehicle/Buttonclick2.h"
#include "vehicle/DownFlyclick.h"
#include "vehicle/Flybuttonclick.h"
#include "vehicle/FollowCamera.h"
#include "vehicle/FollowTransformationcamera.h"
#include "vehicle/GroundbuttonClick.h"
#include "vehicle/MyTransformation.h"
#include "vehicle/RobotRig.h"

namespace testrig {

using namespace engine;

constexpr int kSeats = 5;

// The plain pointers refer to objects created in the Engine and stay null until build fills them;
// the Robot helper is the one thing owned here.
struct Line {
    SceneObject* bus = nullptr;
    Rigidbody* busBody = nullptr;
    VehicleController* vc = nullptr;
    game::CollisionEnter* ce = nullptr;
    game::MyTransformation* mt = nullptr;
    CanvasGroup* busControls = nullptr;
    SceneObject* busCam = nullptr;
    SceneObject* morph = nullptr;
    Animator* morphAnim = nullptr;
    std::unique_ptr<Robot> robot;
    SceneObject* robotCam = nullptr;
    game::FollowCamera* fc = nullptr;
    game::FollowTransformationcamera* ftc = nullptr;
    SceneObject* robotControls = nullptr;
    Image *flyImage = nullptr, *joyImage = nullptr, *backImage = nullptr;
    AudioSource* trans = nullptr;
    std::vector<SceneObject*> busSeats, robotSeats;
};

class Lines {
public:
    // Declared first so that it is destroyed last, after the Robot helpers of the three lines that
    // were built on it.
    Engine eng;
    MiniMap* map = nullptr;
    game::GameController* gc = nullptr;
    Line office, school, passenger;

    // Buses stand on the ground at x = -30, 0, 30.
    explicit Lines(int currentPlayer) {
        // GameManager is shared by the whole process, so values from an earlier test are dropped
        // here and again in the destructor. The selection is set before any scene object exists
        // that could read it.
        game::GameManager::Reset();
        game::GameManager& gm = game::GameManager::Instance();
        gm.CurrentPlayer = currentPlayer;
        gm.CurrentLevel = 1;
        gm.Objectives = 10;

        SceneObject* ground = eng.create("Ground");
        // Centred at -1 and 2 high, the box has its upper face at y = 0.
        ground->transform().setPosition({0, -1, 0});
        ground->addComponent<BoxCollider>()->setSize({400, 2, 400});

        SceneObject* gco = eng.create("GameController");
        gco->setTag("GameController");
        gc = gco->addComponent<game::GameController>();
        gc->setEnabled(false);
        gc->Levels.resize(1);

        map = eng.create("MiniMap")->addComponent<MiniMap>();
        build(office, "Office", -30.0f);
        build(school, "School", 0.0f);
        build(passenger, "Passenger", 30.0f);
    }
    ~Lines() { game::GameManager::Reset(); }

    // n runs from 1 to 3. Any other number gives the passenger line, so a test that selects player
    // 0 or 4 must not pass that number on to here.
    Line& line(int n) { return n == 1 ? office : (n == 2 ? school : passenger); }

    void run(float seconds) {
        // Rounds to the nearest frame count: 2.9 s gives 145. Without the 0.5, a quotient a hair
        // under 145 would be cut to 144.
        const int n = static_cast<int>(seconds / 0.02f + 0.5f);
        for (int i = 0; i < n; ++i) eng.frame(0.02f);
    }

    // A rider sitting on bus seat k, as the transport component seats one.
    SceneObject* seatRider(Line& l, int k, const std::string& name) {
        SceneObject* r = eng.create(name);
        r->setTag("passenger");
        auto* a = r->addComponent<Animator>();
        a->addParameter("Sit", AnimatorParameterType::Int);
        a->addLayer("Seated");
        // k is not checked and must lie between 0 and kSeats - 1.
        SceneObject* seat = l.busSeats[static_cast<std::size_t>(k)];
        r->transform().setPositionAndRotation(seat->transform().position(), seat->transform().rotation());
        r->setParent(seat);
        return r;
    }

    template <class T>
    T* button(const char* name) {
        SceneObject* o = eng.create(name);
        // Button and handler share one object, so a test reaches the Button through the handler.
        // The handler's references are still unset on return and have to be bound before a click.
        o->addComponent<Button>();
        T* t = o->addComponent<T>();
        return t;
    }

private:
    void build(Line& l, const std::string& name, float x) {
        l.bus = eng.create(name + "Bus");
        l.bus->setTag("bus");
        // 1.84 is about the height at which the bus rests on its wheels, so it hardly drops when
        // the scene starts.
        l.bus->transform().setPosition({x, 1.84f, 0});
        l.busBody = l.bus->addComponent<Rigidbody>();
        l.busBody->setMass(2000);
        l.bus->addComponent<BoxCollider>()->setSize({2.5f, 3, 10});
        l.vc = l.bus->addComponent<VehicleController>();
        l.ce = l.bus->addComponent<game::CollisionEnter>();
        l.ce->Peking2 = eng.create(name + "Gauge")->addComponent<Image>();
        for (int k = 0; k < kSeats; ++k) {
            SceneObject* s = eng.create(name + "BusSeat" + std::to_string(k), l.bus);
            // Seats run from front to back, from z = 3 for k = 0 down to z = -1 for k = 4, and go
            // into the transport component in the same order.
            s->transform().setLocalPosition({0.5f, 0.5f, 3.0f - k});
            l.busSeats.push_back(s);
            l.ce->passengersBusPositions.emplace_back(s);
        }
        l.busControls = eng.create(name + "BusControls")->addComponent<CanvasGroup>();
        l.busCam = eng.create(name + "BusCam");
        l.busCam->addComponent<Camera>()->depth = 1;
        l.morph = eng.create(name + "Morph");
        l.morphAnim = l.morph->addComponent<Animator>();
        l.morphAnim->addParameter("Check", AnimatorParameterType::Bool);
        l.morphAnim->addParameter("Check2", AnimatorParameterType::Bool);
        l.morph->setActive(false);

        l.robot = std::make_unique<Robot>(eng, (name + "Robot").c_str());
        l.robot->obj->transform().setPosition({x, -30, 40});
        l.robot->obj->setActive(false);
        for (int k = 0; k < kSeats; ++k) {
            SceneObject* s = eng.create(name + "RobotSeat" + std::to_string(k), l.robot->obj);
            s->transform().setLocalPosition({-0.3f, 2.0f, 0.4f * k});
            l.robotSeats.push_back(s);
            l.ce->passengersRobotPositions.emplace_back(s);
        }
        l.robotCam = eng.create(name + "RobotCam");
        l.robotCam->addComponent<Camera>()->depth = 2;
        l.fc = l.robotCam->addComponent<game::FollowCamera>();
        l.fc->target = l.robot->obj;
        l.ftc = l.robotCam->addComponent<game::FollowTransformationcamera>();
        l.ftc->target = l.morph;
        l.ftc->setEnabled(false);
        l.robotCam->setActive(false);
        l.robotControls = eng.create(name + "RobotControls");
        l.robotControls->setActive(false);
        // Makes a control with a hidden image and hands the image back by reference, so a test can
        // see when the sequence shows it.
        auto button = [&](const char* what, Image*& image) {
            SceneObject* o = eng.create(name + what, l.robotControls);
            Button* b = o->addComponent<Button>();
            image = o->addComponent<Image>();
            image->setShown(false);
            return b;
        };

        // Filled in last because its references need the objects made above. p1 holds the bus side
        // together with the morph, p2 the robot side.
        l.mt = l.bus->addComponent<game::MyTransformation>();
        l.mt->p1.obj = l.bus;
        l.mt->p1.controls = l.busControls;
        l.mt->p1.cam = l.busCam;
        l.mt->p1.transformobj = l.morph;
        l.mt->p2.obj = l.robot->obj;
        l.mt->p2.cam = l.robotCam;
        l.mt->p2.Robotcontrols = l.robotControls;
        l.mt->p2.fly = button("FlyButton", l.flyImage);
        l.mt->p2.Joystik = button("Joystick", l.joyImage);
        l.mt->p2.trans = button("BackButton", l.backImage);
        l.trans = eng.create(name + "TransformSound")->addComponent<AudioSource>();
        l.trans->clip.name = "transform";
        // A looping clip does not end by itself, so a test that finds it silent knows that the
        // sequence stopped it.
        l.trans->loop = true;
        l.mt->trans = l.trans;
    }
};

// Which of the line buttons' objects each button refers to, bound to all three lines.
template <class T>
void bindBuses(T* b, Lines& w) {
    b->officebus = w.office.bus;
    b->schoolbus = w.school.bus;
    b->passengerbus = w.passenger.bus;
}
template <class T>
void bindRobots(T* b, Lines& w) {
    // Buttonclick2 spells its robot fields differently, so it does not fit this template and has
    // its robots set one by one.
    b->OfficRobot = w.office.robot->obj;
    b->SchoolRobot = w.school.robot->obj;
    b->PassengerRobot = w.passenger.robot->obj;
}

}  // namespace testrig

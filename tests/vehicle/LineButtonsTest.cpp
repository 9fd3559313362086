/*
 * Checks that the six line buttons act on the bus line selected as the current player, and in what
 * order the handlers do their work. World builds the three lines with riders on bus and robot
 * seats, one button of each kind and robots already in the air, so that the flags of Seen start
 * out false. A test clicks, and seen() reads the result before another frame runs; tests of the
 * longer sequences step the engine on from there. The last tests take away an object or a
 * component and look at how far the handler got.
 */
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/Log.h"
#include "vehicle/LineRig.h"

using namespace engine;
using testrig::Line;
using testrig::Lines;

namespace {
// What a click did to a line's objects.
struct Seen {
    bool busHidden = false;       // bus at height -20
    bool morphStarted = false;    // transformation model shown ("Check" set)
    bool riderOnRobot = false;    // the rider of bus seat 1 sits on robot seat 1
    bool riderOnBus = false;      // the rider of robot seat 2 is back on bus seat 2
    bool robotBuried = false;     // robot at height -30
    bool flying = false;          // FlyControls enabled
    bool landed = false;          // capsule upright again
    bool pushedDown = false;      // descend impulse given and the vertical lock set
};

struct World : Lines {
    LogCapture capture;
    const LogCapture& log() const { return capture; }
    std::vector<SceneObject*> busRiders, robotRiders;
    game::Buttonclick* toRobot;
    game::ButtonClick2bus* toRobot2;
    game::Buttonclick2* toBus;
    game::Flybuttonclick* fly;
    game::GroundbuttonClick* land;
    game::DownFlyclick* down;

    explicit World(int player) : Lines(player) {
        for (int n = 1; n <= 3; ++n) {
            Line& l = line(n);
            // One rider stays on bus seat 1 and the other is moved to robot seat 2. The different
            // seat numbers let seen() tell in which direction riders were moved.
            busRiders.push_back(seatRider(l, 1, "bus rider " + std::to_string(n)));
            SceneObject* r = seatRider(l, 2, "robot rider " + std::to_string(n));
            r->setParent(l.robotSeats[2], false);
            robotRiders.push_back(r);
            l.robot->obj->setActive(true);
            // The robot starts active, at height 20 and with the capsule lying, so the buried and
            // landed flags are false before a click.
            l.robot->obj->transform().setPosition({l.bus->transform().position().x, 20, 40});
            l.robot->capsule->setDirection(2);
        }
        toRobot = button<game::Buttonclick>("transform button");
        testrig::bindBuses(toRobot, *this);
        toRobot2 = button<game::ButtonClick2bus>("transform button 2");
        testrig::bindBuses(toRobot2, *this);
        toBus = button<game::Buttonclick2>("back button");
        testrig::bindBuses(toBus, *this);
        toBus->officerobot = office.robot->obj;
        toBus->schoolrobot = school.robot->obj;
        toBus->passengerrobot = passenger.robot->obj;
        fly = button<game::Flybuttonclick>("fly button");
        testrig::bindRobots(fly, *this);
        land = button<game::GroundbuttonClick>("land button");
        testrig::bindRobots(land, *this);
        down = button<game::DownFlyclick>("down button");
        testrig::bindRobots(down, *this);
        // Every robot has flown before: its flight controls have started.
        for (int n = 1; n <= 3; ++n) line(n).robot->fly->setEnabled(true);
        eng.frame(0.02f);
        // Switched off again after one frame: the one-time work of their first run is over, and
        // the flying flag reads false until a click sets it.
        for (int n = 1; n <= 3; ++n) line(n).robot->fly->setEnabled(false);
        eng.frame(0.02f);
    }

    Seen seen(int n) {
        Line& l = line(n);
        Seen s;
        // The exact comparison works because the height is read straight after the click. A
        // further frame of falling would move the bus off -20, and the same goes for the robot at
        // -30.
        s.busHidden = l.bus->transform().position().y == -20.0f;
        s.morphStarted = l.morph->activeSelf() && l.morphAnim->getBool("Check");
        s.riderOnRobot = busRiders[n - 1]->parent() == l.robotSeats[1];
        s.riderOnBus = robotRiders[n - 1]->parent() == l.busSeats[2];
        s.robotBuried = l.robot->obj->transform().position().y == -30.0f;
        s.flying = l.robot->fly->enabled();
        s.landed = l.robot->capsule->direction() == 1;
        s.pushedDown = l.robot->fly->upforce == -1000.0f && l.robot->rb->positionLocked(1);
        return s;
    }
};

bool operator==(const Seen& a, const Seen& b) {
    // gtest compares through this operator and prints through the one below. A flag added to Seen
    // has to be added to both, or a difference in it goes unnoticed or unprinted.
    return a.busHidden == b.busHidden && a.morphStarted == b.morphStarted && a.riderOnRobot == b.riderOnRobot &&
           a.riderOnBus == b.riderOnBus && a.robotBuried == b.robotBuried && a.flying == b.flying &&
           a.landed == b.landed && a.pushedDown == b.pushedDown;
}
std::ostream& operator<<(std::ostream& o, const Seen& s) {
    return o << "{hidden " << s.busHidden << " morph " << s.morphStarted << " toRobotSeat " << s.riderOnRobot
             << " toBusSeat " << s.riderOnBus << " buried " << s.robotBuried << " flying " << s.flying << " landed "
             << s.landed << " pushedDown " << s.pushedDown << "}";
}
}  // namespace

TEST(LineButtons, EachButtonActsOnTheSelectedLineOnly) {
    struct Member {
        const char* name;
        Button* (*button)(World&);
        // What has changed by the end of the click itself. For Buttonclick2 that leaves out the
        // morph, which starts a frame later.
        Seen effect;
    } members[] = {
        {"Buttonclick", [](World& w) { return w.toRobot->getComponent<Button>(); },
         [] { Seen s; s.busHidden = s.morphStarted = s.riderOnRobot = true; return s; }()},
        {"ButtonClick2bus", [](World& w) { return w.toRobot2->getComponent<Button>(); },
         [] { Seen s; s.morphStarted = s.riderOnBus = true; return s; }()},
        {"Buttonclick2", [](World& w) { return w.toBus->getComponent<Button>(); },
         [] { Seen s; s.riderOnBus = s.robotBuried = true; return s; }()},
        {"Flybuttonclick", [](World& w) { return w.fly->getComponent<Button>(); },
         [] { Seen s; s.flying = true; return s; }()},
        {"GroundbuttonClick", [](World& w) { return w.land->getComponent<Button>(); },
         [] { Seen s; s.landed = true; return s; }()},
        {"DownFlyclick", [](World& w) { return w.down->getComponent<Button>(); },
         [] { Seen s; s.pushedDown = true; return s; }()},
    };
    // 0 and 4 select no line: the buttons get no listener, click() still returns true, and all
    // three lines stay as they were.
    for (int player : {0, 1, 2, 3, 4}) {
        for (const Member& m : members) {
            World w(player);
            LogCapture log;
            Button* b = m.button(w);
            EXPECT_EQ(b->listenerCount(), (player >= 1 && player <= 3) ? 1u : 0u) << m.name << " line " << player;
            EXPECT_TRUE(b->click());
            for (int n = 1; n <= 3; ++n)
                EXPECT_EQ(w.seen(n), n == player ? m.effect : Seen{}) << m.name << " selected " << player << ", line " << n;
            EXPECT_EQ(log.countLevel(LogLevel::Error), 0) << log.dump();
        }
    }
}

TEST(LineButtons, TheTransformClickHidesMorphsAndSeatsInOneFrameAndTheRobotFollows) {
    World w(1);
    Line& l = w.office;
    const glm::vec3 busAt = l.bus->transform().position();
    w.toRobot->getComponent<Button>()->click();
    EXPECT_EQ(l.bus->transform().position(), glm::vec3(busAt.x, -20, busAt.z));
    EXPECT_NEAR(glm::distance(l.morph->transform().position(), glm::vec3(busAt.x, 2.86f, busAt.z)), 0.0f, 1e-5f);
    EXPECT_EQ(w.busRiders[0]->parent(), l.robotSeats[1]) << "before the robot is shown";
    EXPECT_NEAR(glm::distance(w.busRiders[0]->transform().position(), l.robotSeats[1]->transform().position()), 0.0f, 1e-4f);
    while (!w.log().has(LogLevel::Info, "robot position") && w.eng.time() < 10) w.eng.frame(0.02f);
    // The loop above gives up at 10 s, so a sequence that does not finish fails here and does not
    // hang. The height is read in the frame that set it, before the robot can move on.
    EXPECT_EQ(l.robot->obj->transform().position().y, 1.48f);
    EXPECT_NEAR(l.robot->obj->transform().position().x, busAt.x, 1e-4f);
    w.run(1.0f);
    EXPECT_NEAR(glm::distance(w.busRiders[0]->transform().position(), l.robotSeats[1]->transform().position()), 0.0f, 1e-4f)
        << "riding along";
}

TEST(LineButtons, TheBackClickMovesRidersTwiceBuriesTheRobotAndTheBusReturns) {
    World w(3);
    Line& l = w.passenger;
    LogCapture log;
    // Away from the place of the bus at x = 30, so the checks below show that the morph and the
    // returning bus take their position from the robot.
    l.robot->obj->transform().setPosition({33, 1.48f, 12});
    w.toBus->Passengerrobot();
    EXPECT_EQ(w.robotRiders[2]->parent(), l.busSeats[2]);
    EXPECT_EQ(l.robot->obj->transform().position(), glm::vec3(33, -30, 12));
    EXPECT_TRUE(log.has(LogLevel::Info, "uppppp"));
    EXPECT_FALSE(l.morph->activeSelf()) << "the morph starts next frame";
    w.eng.frame(0.02f);
    EXPECT_NEAR(glm::distance(l.morph->transform().position(), glm::vec3(33, 2.86f, 12)), 0.0f, 0.05f);
    // One frame has gone by already, so these 4 s take the sequence past its own 4 s wait, to the
    // point where the bus stands at the robot's place with its engine running.
    w.run(4.0f);
    EXPECT_NEAR(l.bus->transform().position().x, l.robot->obj->transform().position().x, 1e-3f);
    EXPECT_TRUE(l.vc->engineRunning());
    EXPECT_EQ(w.robotRiders[2]->parent(), l.busSeats[2]) << "the second request found the robot seats empty";
}

TEST(LineButtons, DescendLeavesTheFlyingHeightUnchanged) {
    World w(2);
    Line& l = w.school;
    w.fly->Schoolrobot();
    // Locks the height first, as in level flight. The click then gives the downward force and sets
    // the lock again, so h still holds 1 s later.
    l.robot->fly->OnButtonUp();
    w.run(0.2f);
    const float h = l.robot->obj->transform().position().y;
    w.down->getComponent<Button>()->click();
    w.run(1.0f);
    EXPECT_NEAR(l.robot->obj->transform().position().y, h, 1e-4f);
}

TEST(LineButtons, AnUnassignedObjectStopsTheHandlerThere) {
    World w(1);
    LogCapture log;
    w.toBus->officerobot = nullptr;
    // The handler moves the riders and starts the sequence before it needs officerobot, so those
    // two stay done and the robot is not buried.
    w.toBus->getComponent<Button>()->click();
    EXPECT_EQ(log.countContaining(LogLevel::Error, "NullReferenceException: Object reference not set to an instance of an object (field officerobot)"), 1)
        << log.dump();
    EXPECT_EQ(w.robotRiders[0]->parent(), w.office.busSeats[2]) << "the call before it stays done";
    w.run(0.1f);
    EXPECT_TRUE(w.office.morph->activeSelf()) << "so does the started sequence";
    EXPECT_NE(w.office.robot->obj->transform().position().y, -30.0f);

    // An object without the component the handler needs.
    w.fly->OfficRobot = w.office.bus;
    // OfficRobot now points at a bus, which has no GroundFlyTransformation. The error names that
    // component and the field whose object lacks it.
    w.fly->getComponent<Button>()->click();
    EXPECT_EQ(log.countContaining(LogLevel::Error, "(GroundFlyTransformation on OfficRobot)"), 1) << log.dump();
}

TEST(LineButtons, TransformToRobotClicksRunTheirStepsInOrder) {
    // The selected bus lacks its transformation component: what the handler did before that
    // call stays done, what comes after it is skipped.
    struct Case {
        const char* name;
        Button* (*button)(World&);
        // Buttonclick hides the bus, then starts the morph, then seats the riders; ButtonClick2bus
        // moves the riders and then starts the morph.
        Seen before;
    } cases[] = {
        {"Buttonclick", [](World& w) { return w.toRobot->getComponent<Button>(); },
         [] { Seen s; s.busHidden = true; return s; }()},  // riders not yet on the robot seats
        {"ButtonClick2bus", [](World& w) { return w.toRobot2->getComponent<Button>(); },
         [] { Seen s; s.riderOnBus = true; return s; }()},
    };
    for (const Case& c : cases) {
        World w(2);
        w.eng.destroy(w.school.mt);
        // Gives the removal a frame to take effect. The log is made after it, so the one error
        // counted comes from the click.
        w.eng.frame(0.02f);
        LogCapture log;
        c.button(w)->click();
        EXPECT_EQ(w.seen(2), c.before) << c.name;
        EXPECT_EQ(log.countContaining(LogLevel::Error, "(MyTransformation on schoolbus)"), 1) << c.name << log.dump();
    }
}

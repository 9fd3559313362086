// One trip through the whole bus-robot cycle with real physics: two riders aboard, the
// transform button, a flight with the flight joystick, the descend and land buttons, and the
// transform-back button.
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/Log.h"
#include "platform/OnScreenJoystick.h"
#include "vehicle/LineRig.h"

using namespace engine;
using testrig::Line;
using testrig::Lines;

TEST(BusRobotJourney, RidersEndOnTheBusSeatsTheyStartedOn) {
    Lines w(2);
    LogCapture log;
    Line& l = w.school;
    // Seats 0 and 3 leave a gap on purpose of the check: if riders were packed together on the
    // way, Bob would turn up on seat 1.
    SceneObject* ann = w.seatRider(l, 0, "Ann");
    SceneObject* bob = w.seatRider(l, 3, "Bob");
    // The stick publishes its deflection under these axis names, so a purely vertical drag feeds
    // Move and leaves Turn at zero.
    auto* stick = l.robot->joystikfly->addComponent<OnScreenJoystick>();
    stick->horizontalAxisName = "Turn";
    stick->verticalAxisName = "Move";
    auto* toRobot = w.button<game::Buttonclick>("transform");
    testrig::bindBuses(toRobot, w);
    auto* fly = w.button<game::Flybuttonclick>("fly");
    testrig::bindRobots(fly, w);
    auto* down = w.button<game::DownFlyclick>("down");
    testrig::bindRobots(down, w);
    auto* land = w.button<game::GroundbuttonClick>("land");
    testrig::bindRobots(land, w);
    auto* back = w.button<game::Buttonclick2>("back");
    testrig::bindBuses(back, w);
    // The way back needs the robots of all three lines as well as the buses bound just above.
    back->officerobot = w.office.robot->obj;
    back->schoolrobot = w.school.robot->obj;
    back->passengerrobot = w.passenger.robot->obj;
    w.run(1.0f);

    // Into the robot.
    ASSERT_TRUE(toRobot->getComponent<Button>()->click());
    EXPECT_EQ(ann->parent(), l.robotSeats[0]);
    EXPECT_EQ(bob->parent(), l.robotSeats[3]);
    w.run(3.1f);
    ASSERT_TRUE(l.robot->obj->activeSelf());
    w.run(1.0f);
    // The resting height is measured rather than assumed, because the climb and the landing below
    // are both judged against it.
    const float ground = l.robot->obj->transform().position().y;
    EXPECT_NEAR(ground, 0.0f, 0.05f) << "the robot dropped from 1.48 onto the ground";

    // Fly: lift a little, hold, then a second of full forward deflection.
    ASSERT_TRUE(fly->getComponent<Button>()->click());
    EXPECT_TRUE(l.robot->joystikfly->activeSelf());
    w.eng.frame(0.02f);
    l.robot->fly->UpMove();
    w.run(0.5f);
    // Climbing lasts from UpMove to this release. The height reached is then the reference for
    // level flight.
    l.robot->fly->OnButtonUp();
    const float cruise = l.robot->obj->transform().position().y;
    EXPECT_GT(cruise, ground + 0.05f);
    const glm::vec3 from = l.robot->obj->transform().position();
    stick->pointerDown({100, 100});
    stick->drag({100, 400});
    w.run(1.0f);
    stick->pointerUp();
    const glm::vec3 to = l.robot->obj->transform().position();
    // One second at full deflection covers 20 units. At that speed the tolerance of 0.5 is 0.025 s
    // of flight, about one step.
    EXPECT_NEAR(glm::distance(from, to), 20.0f, 0.5f);
    EXPECT_NEAR(to.y, cruise, 1e-3f);
    EXPECT_NEAR(glm::distance(ann->transform().position(), l.robotSeats[0]->transform().position()), 0.0f, 1e-3f)
        << "the riders fly along";

    ASSERT_TRUE(down->getComponent<Button>()->click());
    // The descend button alone must not lower the robot: half a second later it is still at
    // cruising height. The land button below brings it down.
    w.run(0.5f);
    EXPECT_NEAR(l.robot->obj->transform().position().y, cruise, 1e-3f);

    // Land, and back into the bus.
    ASSERT_TRUE(land->getComponent<Button>()->click());
    w.run(2.0f);
    EXPECT_NEAR(l.robot->obj->transform().position().y, ground, 0.05f);
    // Taken before the change back, since the bus must reappear where the robot landed and not
    // where the trip began.
    const glm::vec3 landedAt = l.robot->obj->transform().position();
    ASSERT_TRUE(back->getComponent<Button>()->click());
    w.run(4.1f);
    EXPECT_TRUE(l.vc->engineRunning());
    // The extra time lets the bus settle on its wheels before its position is read; 1.84 is also
    // the height at which the untouched buses stand.
    w.run(2.0f);
    const glm::vec3 busAt = l.bus->transform().position();
    EXPECT_NEAR(busAt.x, landedAt.x, 0.1f);
    EXPECT_NEAR(busAt.z, landedAt.z, 0.1f);
    EXPECT_NEAR(busAt.y, 1.84f, 0.05f) << "on its wheels";

    EXPECT_EQ(ann->parent(), l.busSeats[0]);
    EXPECT_EQ(bob->parent(), l.busSeats[3]);
    EXPECT_NEAR(glm::distance(ann->transform().position(), l.busSeats[0]->transform().position()), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(bob->transform().position(), l.busSeats[3]->transform().position()), 0.0f, 1e-3f);
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0) << log.dump();
    for (int n : {1, 3}) {
        EXPECT_NEAR(glm::distance(w.line(n).bus->transform().position(), glm::vec3(n == 1 ? -30 : 30, 1.84f, 0)), 0.0f, 0.02f)
            << "the other lines' buses stand where they were";
        EXPECT_FALSE(w.line(n).robot->obj->activeSelf());
    }
}

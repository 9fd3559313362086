/*
 * Starts flight for a line's robot by calling RobotFly on its GroundFlyTransformation. The click
 * finds the robot through robotOf, and a named action goes straight to its field.
 */
#include "vehicle/Flybuttonclick.h"

#include "vehicle/GroundFlyTransformation.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Flybuttonclick)

using linebuttons::dispatch;
using linebuttons::on;

void Flybuttonclick::Officrobot() { on<GroundFlyTransformation>(OfficRobot).RobotFly(); }
void Flybuttonclick::Schoolrobot() { on<GroundFlyTransformation>(SchoolRobot).RobotFly(); }
void Flybuttonclick::Passengerrobot() { on<GroundFlyTransformation>(PassengerRobot).RobotFly(); }
void Flybuttonclick::handler(int line) { on<GroundFlyTransformation>(robotOf(line)).RobotFly(); }
bool Flybuttonclick::callAction(const std::string& m, const engine::ActionArg&) {
    // Names are compared exactly, so a scene binding has to use the spelling "Officrobot" and a
    // rename here would break it.
    return dispatch(m, linebuttons::Handlers{
                           {"Officrobot", [this] { Officrobot(); }}, {"Schoolrobot", [this] { Schoolrobot(); }},
                           {"Passengerrobot", [this] { Passengerrobot(); }}});
}

}  // namespace game

/*
 * Lands a line's robot by calling RobotDown on its GroundFlyTransformation. The click arrives with
 * a line number and a scene binding with a method name; both end in the same call.
 */
#include "vehicle/GroundbuttonClick.h"

#include "vehicle/GroundFlyTransformation.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GroundbuttonClick)

using linebuttons::dispatch;
using linebuttons::on;

void GroundbuttonClick::Officrobot() { on<GroundFlyTransformation>(OfficRobot).RobotDown(); }
void GroundbuttonClick::Schoolrobot() { on<GroundFlyTransformation>(SchoolRobot).RobotDown(); }
void GroundbuttonClick::Passengerrobot() { on<GroundFlyTransformation>(PassengerRobot).RobotDown(); }
// robotOf gives the passenger robot for any number other than 1 or 2.
void GroundbuttonClick::handler(int line) { on<GroundFlyTransformation>(robotOf(line)).RobotDown(); }
bool GroundbuttonClick::callAction(const std::string& m, const engine::ActionArg&) {
    // Matching is exact and case-sensitive; an unknown name makes dispatch return false.
    return dispatch(m, linebuttons::Handlers{
                           {"Officrobot", [this] { Officrobot(); }}, {"Schoolrobot", [this] { Schoolrobot(); }},
                           {"Passengerrobot", [this] { Passengerrobot(); }}});
}

}  // namespace game

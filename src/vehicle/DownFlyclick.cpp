/*
 * Makes a line's robot descend. The click listener selects the robot by number and a scene binding
 * by name, and both end in descend, which works through the robot's FlyControls.
 */
#include "vehicle/DownFlyclick.h"

#include "vehicle/FlyControls.h"

namespace game {

ENGINE_REGISTER_COMPONENT(DownFlyclick)

using engine::Ref;
using engine::SceneObject;
using linebuttons::dispatch;
using linebuttons::on;

namespace {
void descend(Ref<SceneObject>& robot) {
    on<FlyControls>(robot).FlyUpDown();
    // This must follow the push: FlyUpDown releases the vertical lock and OnButtonUp sets it, so
    // the reverse order would leave the height unlocked.
    on<FlyControls>(robot).OnButtonUp();
}
}  // namespace
void DownFlyclick::Officerobot() { descend(OfficRobot); }
void DownFlyclick::Schoolrobot() { descend(SchoolRobot); }
void DownFlyclick::Passengerrobot() { descend(PassengerRobot); }
void DownFlyclick::handler(int line) { descend(robotOf(line)); }
bool DownFlyclick::callAction(const std::string& m, const engine::ActionArg&) {
    return dispatch(m, linebuttons::Handlers{
                           {"Officerobot", [this] { Officerobot(); }}, {"Schoolrobot", [this] { Schoolrobot(); }},
                           {"Passengerrobot", [this] { Passengerrobot(); }}});
}

}  // namespace game

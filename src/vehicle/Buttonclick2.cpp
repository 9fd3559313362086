/*
 * Turns a line's robot back into its bus. Click and named action both select a bus and robot pair
 * for toBus, which handles the seats, starts the reverse morph on the bus and moves the robot out
 * of sight.
 */
#include "vehicle/Buttonclick2.h"

#include "transport/CollisionEnter.h"
#include "vehicle/GroundFlyTransformation.h"
#include "vehicle/MyTransformation.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Buttonclick2)

using engine::Ref;
using engine::SceneObject;
using linebuttons::dispatch;
using linebuttons::on;

void Buttonclick2::toBus(Ref<SceneObject>& bus, Ref<SceneObject>& robot) {
    on<CollisionEnter>(bus).BusSeat();
    on<MyTransformation>(bus).TransformToBus();
    // The reverse morph is still running when this lowers the robot to -30. It later reads only
    // the robot's x, z and rotation, which RobotPos leaves alone.
    on<GroundFlyTransformation>(robot).RobotPos();
    on<CollisionEnter>(bus).BusSeat();
}
void Buttonclick2::Officerobot() { toBus(officebus, officerobot); }
void Buttonclick2::Schoolrobot() { toBus(schoolbus, schoolrobot); }
void Buttonclick2::Passengerrobot() { toBus(passengerbus, passengerrobot); }
void Buttonclick2::handler(int line) {
    if (line == 1) Officerobot();
    else if (line == 2) Schoolrobot();
    else Passengerrobot();
}
bool Buttonclick2::callAction(const std::string& m, const engine::ActionArg&) {
    return dispatch(m, linebuttons::Handlers{
                           {"Officerobot", [this] { Officerobot(); }}, {"Schoolrobot", [this] { Schoolrobot(); }},
                           {"Passengerrobot", [this] { Passengerrobot(); }}});
}

}  // namespace game

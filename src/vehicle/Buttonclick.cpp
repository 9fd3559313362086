/*
 * Runs the bus-to-robot change for one line, chosen by the click listener's line number or by
 * action name, with toRobot as the common end.
 */
#include "vehicle/Buttonclick.h"

#include "transport/CollisionEnter.h"
#include "vehicle/MyTransformation.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Buttonclick)

using engine::Log;
using engine::Ref;
using engine::SceneObject;
using linebuttons::dispatch;
using linebuttons::on;

void Buttonclick::toRobot(Ref<SceneObject>& bus) {
    Log::info("transform to robot");
    // This height does not reach the morph model, which MyTransformation places at a fixed height
    // of its own.
    on<CollisionEnter>(bus).SetTransformMinusY(-20.0f);
    on<MyTransformation>(bus).TransformToRobot();
    // TransformToRobot only starts a sequence, so this runs straight away and not after the
    // three-second morph.
    on<CollisionEnter>(bus).RobotSeat();
}
void Buttonclick::Office() { toRobot(officebus); }
void Buttonclick::School() { toRobot(schoolbus); }
void Buttonclick::Passenger() { toRobot(passengerbus); }
void Buttonclick::handler(int line) {
    if (line == 1) Office();
    else if (line == 2) School();
    else Passenger();
}
bool Buttonclick::callAction(const std::string& m, const engine::ActionArg&) {
    return dispatch(m, linebuttons::Handlers{
                           {"Office", [this] { Office(); }}, {"School", [this] { School(); }},
                           {"Passenger", [this] { Passenger(); }}});
}

}  // namespace game

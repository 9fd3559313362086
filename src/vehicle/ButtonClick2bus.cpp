/*
 * Turns a line's bus into its robot, whether the request comes from the button's click or from an
 * action bound by name. Both routes pick one bus reference and end in toRobot, which handles the
 * riders' seats and then starts the morph.
 */
#include "vehicle/ButtonClick2bus.h"

#include "transport/CollisionEnter.h"
#include "vehicle/MyTransformation.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ButtonClick2bus)

using engine::Log;
using engine::Ref;
using engine::SceneObject;
using linebuttons::dispatch;
using linebuttons::on;

void ButtonClick2bus::toRobot(Ref<SceneObject>& bus) {
    Log::info("transform to robot, riders to the bus seats");
    on<CollisionEnter>(bus).BusSeat();
    on<MyTransformation>(bus).TransformToRobot();
}
void ButtonClick2bus::Office1() { toRobot(officebus); }
void ButtonClick2bus::School1() { toRobot(schoolbus); }
void ButtonClick2bus::Passenger1() { toRobot(passengerbus); }
void ButtonClick2bus::handler(int line) {
    // Any value other than 1 or 2 takes the passenger line; the click listener passes only 1 to 3.
    if (line == 1) Office1();
    else if (line == 2) School1();
    else Passenger1();
}
bool ButtonClick2bus::callAction(const std::string& m, const engine::ActionArg&) {
    return dispatch(m, linebuttons::Handlers{
                           {"Office1", [this] { Office1(); }}, {"School1", [this] { School1(); }},
                           {"Passenger1", [this] { Passenger1(); }}});
}

}  // namespace game

/*
 * Declares the button that changes a robot back into its bus. A line needs both its references
 * set, because the seats and the morph are reached through the bus and the parking of the robot
 * through the robot. The public handlers serve bindings by name, and handler serves the click.
 */
#pragma once
#include "vehicle/LineButton.h"

namespace game {

// Transform back to the bus.
class Buttonclick2 : public LineButton {
    ENGINE_COMPONENT(Buttonclick2)
public:
    engine::Ref<engine::SceneObject> officebus, schoolbus, passengerbus, officerobot, schoolrobot, passengerrobot;

    void describe(engine::FieldVisitor& v) override {
        FIELD(v, officebus);
        FIELD(v, schoolbus);
        FIELD(v, passengerbus);
        FIELD(v, officerobot);
        FIELD(v, schoolrobot);
        FIELD(v, passengerrobot);
    }
    bool callAction(const std::string& method, const engine::ActionArg& arg) override;
    void Officerobot();
    void Schoolrobot();
    void Passengerrobot();

protected:
    void handler(int line) override;

private:
    void toBus(engine::Ref<engine::SceneObject>& bus, engine::Ref<engine::SceneObject>& robot);
};

}  // namespace game

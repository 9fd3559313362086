#pragma once
#include "vehicle/LineButton.h"

namespace game {

// Transform to robot, variant: riders in robot seats go back to the bus seats first; the bus is
// not hidden. The robot fields are declared for the scene but not used.
class ButtonClick2bus : public LineButton {
    ENGINE_COMPONENT(ButtonClick2bus)
public:
    engine::Ref<engine::SceneObject> schoolbus, officebus, passengerbus, schoolrobot, officerobot, passengerrobot;

    void describe(engine::FieldVisitor& v) override {
        FIELD(v, schoolbus);
        FIELD(v, officebus);
        FIELD(v, passengerbus);
        FIELD(v, schoolrobot);
        FIELD(v, officerobot);
        FIELD(v, passengerrobot);
    }
    bool callAction(const std::string& method, const engine::ActionArg& arg) override;
    void Office1();
    void School1();
    void Passenger1();

protected:
    void handler(int line) override;

private:
    void toRobot(engine::Ref<engine::SceneObject>& bus);
};

}  // namespace game

#pragma once
#include "vehicle/LineButton.h"

namespace game {

// Transform to robot: hide the bus, start the morph, move the riders to the robot seats.
class Buttonclick : public LineButton {
    ENGINE_COMPONENT(Buttonclick)
public:
    engine::Ref<engine::SceneObject> schoolbus, officebus, passengerbus;

    void describe(engine::FieldVisitor& v) override {
        FIELD(v, schoolbus);
        FIELD(v, officebus);
        FIELD(v, passengerbus);
    }
    bool callAction(const std::string& method, const engine::ActionArg& arg) override;
    void Office();
    void School();
    void Passenger();

protected:
    void handler(int line) override;

private:
    void toRobot(engine::Ref<engine::SceneObject>& bus);
};

}  // namespace game

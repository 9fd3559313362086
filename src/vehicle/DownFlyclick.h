#pragma once
#include "vehicle/LineButton.h"

namespace game {

// Descend: a downward push, then hold the altitude.
class DownFlyclick : public RobotLineButton {
    ENGINE_COMPONENT(DownFlyclick)
public:
    bool callAction(const std::string& method, const engine::ActionArg& arg) override;
    void Officerobot();
    void Schoolrobot();
    void Passengerrobot();

protected:
    void handler(int line) override;
};

}  // namespace game

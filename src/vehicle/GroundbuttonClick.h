/*
 * Declares the landing button; its robot references and click subscription are inherited, so it
 * adds only the handlers.
 */
#pragma once
#include "vehicle/LineButton.h"

namespace game {

// Land.
class GroundbuttonClick : public RobotLineButton {
    ENGINE_COMPONENT(GroundbuttonClick)
public:
    bool callAction(const std::string& method, const engine::ActionArg& arg) override;
    void Officrobot();
    void Schoolrobot();
    void Passengerrobot();

protected:
    void handler(int line) override;
};

}  // namespace game

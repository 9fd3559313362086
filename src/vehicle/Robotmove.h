#pragma once
#include "platform/Component.h"

namespace game {

// Placeholder on the robot that scenes attach; it does nothing.
class Robotmove : public engine::Component {
    ENGINE_COMPONENT(Robotmove)
public:
    void start() override {}
    void update() override {}
};

}  // namespace game

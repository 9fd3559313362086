#pragma once
#include <string>

#include "platform/Component.h"

namespace game {

// Puts its object at an absolute height; bound in scenes to a control or an animation event.
class Setposition : public engine::Component {
    ENGINE_COMPONENT(Setposition)
public:
    void SettransformY(float n);
    void Transpos();
    bool callAction(const std::string& method, const engine::ActionArg& arg) override;
};

}  // namespace game

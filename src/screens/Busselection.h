#pragma once
#include "platform/Component.h"

namespace game {

// Makes sure the session object exists when its scene starts.
class Busselection : public engine::Component {
    ENGINE_COMPONENT(Busselection)
public:
    void start() override;
};

}  // namespace game

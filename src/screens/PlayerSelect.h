#pragma once
#include "platform/Component.h"

namespace game {

// Makes sure the session object exists when its scene starts.
class PlayerSelect : public engine::Component {
    ENGINE_COMPONENT(PlayerSelect)
public:
    void start() override;
};

}  // namespace game

#include "vehicle/Robotmove.h"

namespace game {
ENGINE_REGISTER_COMPONENT(Robotmove)
}  // namespace game

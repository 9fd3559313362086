#include "vehicle/Enableplayer.h"

namespace game {
ENGINE_REGISTER_COMPONENT(Enableplayer)
}  // namespace game

#include "vehicle/FollowCamera.h"

namespace game {
ENGINE_REGISTER_COMPONENT(FollowCamera)
}  // namespace game

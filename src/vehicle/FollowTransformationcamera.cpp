/*
 * Registers the component; its following behaviour is inherited from OrbitFollower.
 */
#include "vehicle/FollowTransformationcamera.h"

namespace game {
ENGINE_REGISTER_COMPONENT(FollowTransformationcamera)
}  // namespace game

#pragma once
#include "vehicle/OrbitFollower.h"

namespace game {

// The robot camera's follower while the transformation model plays; it keeps a little
// further back than FollowCamera.
class FollowTransformationcamera : public OrbitFollower {
    ENGINE_COMPONENT(FollowTransformationcamera)
public:
    FollowTransformationcamera() { distance = 6.0f; }
};

}  // namespace game

#pragma once
#include "vehicle/OrbitFollower.h"

namespace game {

// The robot camera's follower while the robot is shown.
class FollowCamera : public OrbitFollower {
    ENGINE_COMPONENT(FollowCamera)
public:
    FollowCamera() { distance = 5.0f; }
};

}  // namespace game

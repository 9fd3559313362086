#pragma once
#include <vector>

#include "platform/Component.h"

namespace game {

// Places a copy of one randomly chosen object at one randomly chosen spawn point when its scene
// starts.
class Levelone : public engine::Component {
    ENGINE_COMPONENT(Levelone)
public:
    // Candidate spawn points: their position and rotation.
    std::vector<engine::Ref<engine::SceneObject>> spawnpointstart;
    // Candidate objects (templates to copy).
    std::vector<engine::Ref<engine::SceneObject>> spawnobj;

    void describe(engine::FieldVisitor& v) override;
    void start() override;

    engine::SceneObject* placed() const { return placed_.get(); }

private:
    engine::Ref<engine::SceneObject> placed_;
};

}  // namespace game

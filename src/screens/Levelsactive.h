#pragma once
#include "platform/Component.h"

namespace game {

// Shows the level panel of the session's bus line.
class Levelsactive : public engine::Component {
    ENGINE_COMPONENT(Levelsactive)
public:
    engine::Ref<engine::SceneObject> levelselect1;
    engine::Ref<engine::SceneObject> levelselect2;
    engine::Ref<engine::SceneObject> levelselect3;

    void describe(engine::FieldVisitor& v) override;
    void start() override;
};

}  // namespace game

#pragma once
#include "platform/Component.h"

namespace game {

// Shows the control set of the session's bus line, and closes the dialogue box on request.
class LevelselectonPlayer : public engine::Component {
    ENGINE_COMPONENT(LevelselectonPlayer)
public:
    engine::Ref<engine::SceneObject> DialougeBox;
    engine::Ref<engine::SceneObject> p1controls;
    engine::Ref<engine::SceneObject> p2controls;
    engine::Ref<engine::SceneObject> p3controls;

    void describe(engine::FieldVisitor& v) override;
    bool callAction(const std::string& method, const engine::ActionArg& arg) override;
    void start() override;

    void skip();
};

}  // namespace game

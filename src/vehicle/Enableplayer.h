#pragma once
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/SceneObject.h"

namespace game {

// A button component of the line family that binds nothing; Enable() is an empty operation
// that scenes may bind.
class Enableplayer : public engine::Component {
    ENGINE_COMPONENT(Enableplayer)
public:
    engine::Ref<engine::SceneObject> go;

    void describe(engine::FieldVisitor& v) override { FIELD(v, go); }
    void start() override {}
    void update() override {}
    void Enable() {}
    bool callAction(const std::string& method, const engine::ActionArg&) override {
        if (method == "Enable") {
            Enable();
            return true;
        }
        return false;
    }
};

}  // namespace game

#pragma once
#include "platform/Component.h"

namespace game {

// The sound settings panel: opens and closes, and switches every sound of the game off or on
// through the engine's listener volume. Nothing is stored; each launch starts at full volume.
class Settiings : public engine::Component {
    ENGINE_COMPONENT(Settiings)
public:
    engine::Ref<engine::SceneObject> setingvol;
    engine::Ref<engine::SceneObject> cross;
    engine::Ref<engine::SceneObject> s;

    void describe(engine::FieldVisitor& v) override;
    bool callAction(const std::string& method, const engine::ActionArg& arg) override;

    void Setvol();
    void Crosvol();
    void Volumelow();
    void Volumeup();
};

}  // namespace game

#pragma once
#include "platform/Component.h"

namespace game {

// Paces a promotion object: shown on every interval-th enabling, counted over every CPShow of
// the process since the last showing.
class CPShow : public engine::Component {
    ENGINE_COMPONENT(CPShow)
public:
    engine::Ref<engine::SceneObject> cPObject;
    // 0 never shows; -N behaves as N.
    int interval = 0;

    void describe(engine::FieldVisitor& v) override;
    void onEnable() override;
};

}  // namespace game

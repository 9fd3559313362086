#pragma once
#include "screens/LevelScreen.h"

namespace game {

// The school line's level screen: in the Locked mode its buttons follow the save's lock list,
// and every closed button shows its lock badge.
class LevelSelection : public LevelScreen {
    ENGINE_COMPONENT(LevelSelection)
public:
    // The lock badge of each level button, in the order of LevelButtons.
    std::vector<engine::Ref<engine::SceneObject>> Lockimgs;

    void describe(engine::FieldVisitor& v) override;

protected:
    bool openBySave(int index) const override;
    bool showsInterstitial() const override { return true; }
    void buttonSet(int index, bool open) override;
};

}  // namespace game

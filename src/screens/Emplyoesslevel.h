#pragma once
#include "screens/LevelScreen.h"

namespace game {

// The office line's level screen: in the Locked mode its buttons open up to the saved progress level.
class Emplyoesslevel : public LevelScreen {
    ENGINE_COMPONENT(Emplyoesslevel)
protected:
    bool openBySave(int index) const override;
    bool showsInterstitial() const override { return true; }
};

}  // namespace game

#pragma once
#include "screens/LevelScreen.h"

namespace game {

// The passenger line's level screen: in the Locked mode its buttons open up to the saved progress level.
class Passengerslevel : public LevelScreen {
    ENGINE_COMPONENT(Passengerslevel)
protected:
    bool openBySave(int index) const override;
    bool showsInterstitial() const override { return false; }
};

}  // namespace game

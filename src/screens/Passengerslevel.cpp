/*
 * Opens a button whose index is below the saved level: Level 3 opens 0 to 2.
 */
#include "screens/Passengerslevel.h"

#include "session/SaveData.h"

namespace game {

bool Passengerslevel::openBySave(int index) const { return index < SaveData::Instance->Level; }

ENGINE_REGISTER_COMPONENT(Passengerslevel)

}  // namespace game

/*
 * Calls GameManager::Instance() when the scene starts and discards the result.
 */
#include "screens/Busselection.h"

#include "session/GameManager.h"

namespace game {

void Busselection::start() { GameManager::Instance(); }

ENGINE_REGISTER_COMPONENT(Busselection)

}  // namespace game

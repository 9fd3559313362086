/*
 * Calls GameManager::Instance() when the scene starts and discards the result.
 */
#include "screens/PlayerSelect.h"

#include "session/GameManager.h"

namespace game {

void PlayerSelect::start() { GameManager::Instance(); }

ENGINE_REGISTER_COMPONENT(PlayerSelect)

}  // namespace game

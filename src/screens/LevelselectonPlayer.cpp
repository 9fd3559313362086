/*
 * Chooses one of three control sets by GameManager's CurrentPlayer at scene start, and hides the
 * dialogue box when the skip action arrives by name.
 */
#include "screens/LevelselectonPlayer.h"

#include "platform/SceneObject.h"
#include "session/GameManager.h"

namespace game {

void LevelselectonPlayer::describe(engine::FieldVisitor& v) {
    FIELD(v, DialougeBox);
    FIELD(v, p1controls);
    FIELD(v, p2controls);
    FIELD(v, p3controls);
}

bool LevelselectonPlayer::callAction(const std::string& method, const engine::ActionArg&) {
    if (method == "skip") { skip(); return true; }
    return false;
}

void LevelselectonPlayer::start() {
    // The first line's controls stay as authored.
    switch (GameManager::Instance().CurrentPlayer) {
    // Only hides the other two, so p1controls must already be active in the scene; cases 2 and 3
    // activate their own set.
    case 1:
        p2controls->setActive(false);
        p3controls->setActive(false);
        break;
    case 2:
        p1controls->setActive(false);
        p2controls->setActive(true);
        p3controls->setActive(false);
        break;
    case 3:
        p1controls->setActive(false);
        p2controls->setActive(false);
        p3controls->setActive(true);
        break;
    // Any other value changes nothing.
    default: break;
    }
}

void LevelselectonPlayer::skip() { DialougeBox->setActive(false); }

ENGINE_REGISTER_COMPONENT(LevelselectonPlayer)

}  // namespace game

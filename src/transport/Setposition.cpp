/*
 * Sets the object's height, from code or by action name. SettransformY takes its number from the
 * bound argument, while Transpos ignores the argument and applies 1.9.
 */
#include "transport/Setposition.h"

#include "platform/SceneObject.h"
#include "transport/Approach.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Setposition)

void Setposition::SettransformY(float n) { setWorldHeight(transform(), n); }

void Setposition::Transpos() { SettransformY(1.9f); }

bool Setposition::callAction(const std::string& method, const engine::ActionArg& arg) {
    if (method == "SettransformY") {
        SettransformY(actionNumber(arg));
        return true;
    }
    if (method == "Transpos") {
        Transpos();
        return true;
    }
    return false;
}

}  // namespace game

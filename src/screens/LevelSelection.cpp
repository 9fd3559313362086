/*
 * Opens buttons by the save's lock list and shows a badge on closed ones, through hooks that
 * LevelScreen::LevelsInit calls.
 */
#include "screens/LevelSelection.h"

#include "platform/SceneObject.h"
#include "session/SaveData.h"

namespace game {

void LevelSelection::describe(engine::FieldVisitor& v) {
    FIELD(v, Lockimgs);
    LevelScreen::describe(v);
}

bool LevelSelection::openBySave(int index) const {
    // at() throws if the list has no entry for the button.
    return !SaveData::Instance->Locked.at(static_cast<std::size_t>(index));
}

void LevelSelection::buttonSet(int index, bool open) { Lockimgs.at(static_cast<std::size_t>(index))->setActive(!open); }

ENGINE_REGISTER_COMPONENT(LevelSelection)

}  // namespace game

/*
 * Switches three level panels by GameManager's CurrentPlayer when the scene starts. Each handled
 * case sets all three, so the result does not depend on which were active before.
 */
#include "screens/Levelsactive.h"

#include "platform/SceneObject.h"
#include "session/GameManager.h"

namespace game {

void Levelsactive::describe(engine::FieldVisitor& v) {
    FIELD(v, levelselect1);
    FIELD(v, levelselect2);
    FIELD(v, levelselect3);
}

void Levelsactive::start() {
    // The office line (1) has the second panel and the school line (2) the first.
    switch (GameManager::Instance().CurrentPlayer) {
    case 1:
        levelselect1->setActive(false);
        levelselect2->setActive(true);
        levelselect3->setActive(false);
        break;
    case 2:
        levelselect1->setActive(true);
        levelselect2->setActive(false);
        levelselect3->setActive(false);
        break;
    case 3:
        levelselect1->setActive(false);
        levelselect2->setActive(false);
        levelselect3->setActive(true);
        break;
    // A value outside 1 to 3 leaves the panels as the scene has them.
    default: break;
    }
}

ENGINE_REGISTER_COMPONENT(Levelsactive)

}  // namespace game

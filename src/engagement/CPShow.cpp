#include "engagement/CPShow.h"

#include "platform/SceneObject.h"
#include "session/GameManager.h"

namespace game {

void CPShow::describe(engine::FieldVisitor& v) {
    FIELD(v, cPObject);
    FIELD(v, interval);
}

void CPShow::onEnable() {
    int& counter = ShowManager::Instance().counter;
    ++counter;
    // The remainder takes the counter's sign, so a negative interval acts as its size; with
    // interval 0 there is no division and the counter itself decides (never 0 here).
    const int r = interval == 0 ? counter : counter % interval;
    if (r != 0) {
        cPObject->setActive(false);
    } else {
        counter = 0;
        cPObject->setActive(true);
    }
}

ENGINE_REGISTER_COMPONENT(CPShow)

}  // namespace game

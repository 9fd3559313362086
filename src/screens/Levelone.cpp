/*
 * Draws a spawn point and an object independently, then instantiates the object there.
 */
#include "screens/Levelone.h"

#include "platform/App.h"
#include "platform/Engine.h"

namespace game {

void Levelone::describe(engine::FieldVisitor& v) {
    FIELD(v, spawnpointstart);
    FIELD(v, spawnobj);
}

void Levelone::start() {
    // Both lists need at least one entry, as at() throws on an empty one.
    const int point = engine::app().randomRange(0, static_cast<int>(spawnpointstart.size()));
    const int object = engine::app().randomRange(0, static_cast<int>(spawnobj.size()));
    engine::SceneObject* at = spawnpointstart.at(static_cast<std::size_t>(point)).require();
    engine::SceneObject* original = spawnobj.at(static_cast<std::size_t>(object)).require();
    // The copy takes its pose from the spawn point, not from its template.
    placed_ = engine::Engine::current().instantiate(original, at->transform().position(), at->transform().rotation());
}

ENGINE_REGISTER_COMPONENT(Levelone)

}  // namespace game

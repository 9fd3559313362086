/*
 * Looks up a scene's registered name, empty if there is none, and loads the scene by it.
 */
#include "session/Scenes.h"

#include "platform/Engine.h"

namespace game {

std::string sceneName(Scenes scene) {
    const char* name = engine::EnumTraits<Scenes>::info().nameOf(static_cast<int>(scene));
    return name ? name : std::string();
}

void loadScene(Scenes scene) { engine::Engine::current().loadScene(sceneName(scene)); }

}  // namespace game

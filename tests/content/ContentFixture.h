#pragma once
// The game's content scenes, loaded from assets/scenes as the game loads them, in a fresh
// process state (session, save record, app services in a temporary data folder).
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/UI.h"
#include "screens/SessionFixture.h"
#include "support/TestSupport.h"

namespace content_test {

inline const char* const kScenes[] = {"SplashScreen", "MainMenu", "PlayerSelection", "LevelSelection", "GamePlay"};
inline const char* const kContentScenes[] = {"PlayerSelection", "LevelSelection", "GamePlay"};

inline std::string sceneFile(const std::string& name) {
    return testing_support::sourceDir() + "/assets/scenes/" + name + ".json";
}

struct ContentScenes {
    testing_support::FreshSession session;
    engine::LogCapture log;
    engine::Engine eng;

    // Every scene of the game's flow whose file exists (the menus come with their own work).
    ContentScenes() {
        for (const char* name : kScenes) eng.addScene(name, sceneFile(name));
    }
    void run(int frames, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) eng.frame(dt);
    }
    void runSeconds(float seconds) { run(static_cast<int>(seconds * 60.0f + 0.5f)); }
    engine::SceneObject* shown(const std::string& name) const { return eng.find(name); }
    // An active object by name, or by "Parent/Child" for names that repeat (each bus's controls).
    engine::SceneObject* object(const std::string& path) const {
        const auto slash = path.find('/');
        if (slash == std::string::npos) return eng.find(path);
        engine::SceneObject* parent = eng.find(path.substr(0, slash));
        engine::SceneObject* child = parent ? parent->findChild(path.substr(slash + 1)) : nullptr;
        return child && child->activeInHierarchy() ? child : nullptr;
    }
    // A press by the player: the button must be visible and take the touch.
    bool press(const std::string& path) {
        engine::SceneObject* o = object(path);
        if (!o) return false;
        auto* b = o->getComponent<engine::Button>();
        return b && b->click();
    }
};

}  // namespace content_test

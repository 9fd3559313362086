#pragma once
#include <string>

#include "platform/Fields.h"

namespace game {

// Scene identifiers; the enumerator's name is the name of the scene to load.
enum class Scenes { SplashScreen = 0, MainMenu = 1, LevelSelection = 2, PlayerSelection = 3, GamePlay = 4 };

// The scene name of `scene` ("GamePlay" for Scenes::GamePlay).
std::string sceneName(Scenes scene);

// Loads the scene named by `scene` in place of the current one (at the end of the frame).
void loadScene(Scenes scene);

}  // namespace game

ENGINE_ENUM(game::Scenes, {{"SplashScreen", 0}, {"MainMenu", 1}, {"LevelSelection", 2}, {"PlayerSelection", 3}, {"GamePlay", 4}})

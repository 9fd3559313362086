#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace busbot {

struct BuildScene {
    std::string name;
    std::string file;
};

// A build list that cannot be used; the message names the file and what is wrong.
class BuildListError : public std::runtime_error {
public:
    explicit BuildListError(const std::string& what) : std::runtime_error(what) {}
};

// The assets folder: the --assets flag, else $BUSBOT_ASSETS, else assets/ of the source tree.
std::string assetsDir(const std::string& flag);

// THE BUILD: the game's scenes in build order (the first is the one a launch starts from).
// assets/scenes/build.json names them in order, {"scenes": ["SplashScreen", "MainMenu", ...]},
// each the file assets/scenes/<name>.json. Without build.json: every assets/scenes/*.json, in
// name order. No scenes folder: an empty build.
std::vector<BuildScene> buildScenes(const std::string& assets);

// Puts a scene file into the build: in place of the build scene of the same name (its file's
// name without ".json"), else at the end. Returns the scene's name.
std::string useSceneFile(std::vector<BuildScene>& scenes, const std::string& path);

void registerScenes(engine::Engine& engine, const std::vector<BuildScene>& scenes);

}  // namespace busbot

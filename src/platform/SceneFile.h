#pragma once
#include <stdexcept>
#include <string>

namespace engine {

class Engine;

// A scene file that cannot be built. The message names the file, the object, the field and
// what is wrong; nothing of the file has been built.
class SceneFileError : public std::runtime_error {
public:
    explicit SceneFileError(const std::string& what) : std::runtime_error(what) {}
};

// Builds the objects of a scene file into `engine`, which must be between beginBuild and
// endBuild (Engine::loadSceneNow and Engine::buildInto take care of that). Throws
// SceneFileError for a bad file; `label` names the source in messages.
void loadSceneFile(Engine& engine, const std::string& path);
void loadSceneText(Engine& engine, const std::string& text, const std::string& label);

}  // namespace engine

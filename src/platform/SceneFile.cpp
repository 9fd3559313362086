#include "platform/SceneFile.h"

#include "platform/Engine.h"

namespace engine {

void loadSceneFile(Engine&, const std::string& path) {
    throw SceneFileError(path + ": scene files are not supported yet");
}

void loadSceneText(Engine&, const std::string&, const std::string& label) {
    throw SceneFileError(label + ": scene files are not supported yet");
}

}  // namespace engine

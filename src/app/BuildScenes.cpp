/*
 * Works out which scenes make up the build and hands them to the engine. The assets folder is
 * resolved first, then its scenes folder is read, either through the build list, which is checked
 * strictly and throws BuildListError at the first bad entry, or by collecting the scene files
 * found there. A scene file given on the command line can then replace or extend that list, which
 * has to happen before the scenes are registered.
 */
#include "app/BuildScenes.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"

namespace busbot {

namespace fs = std::filesystem;

namespace {
constexpr const char* kBuildListName = "build.json";
}

std::string assetsDir(const std::string& flag) {
    if (!flag.empty()) return flag;
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("BUSBOT_ASSETS"); env && *env) return env;
    return (fs::path(BUSBOT_SOURCE_DIR) / "assets").string();
}

std::vector<BuildScene> buildScenes(const std::string& assets) {
    const fs::path folder = fs::path(assets) / "scenes";
    std::vector<BuildScene> scenes;
    std::error_code ec;
    // The error_code overload makes a missing or unreadable folder an empty build instead of an
    // exception.
    if (!fs::is_directory(folder, ec)) return scenes;

    const fs::path listPath = folder / kBuildListName;
    if (fs::exists(listPath, ec)) {
        std::ifstream in(listPath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions turned off, bad text comes back as a discarded value, so it can be
        // reported with the path of the list.
        const auto list = nlohmann::json::parse(text.str(), nullptr, false);
        const std::string where = listPath.string() + ": ";
        if (!in || list.is_discarded()) throw BuildListError(where + "not valid JSON");
        if (!list.is_object() || !list.contains("scenes") || !list["scenes"].is_array())
            throw BuildListError(where + "needs a \"scenes\" list of scene names");
        for (const auto& entry : list["scenes"]) {
            if (!entry.is_string() || entry.get<std::string>().empty())
                throw BuildListError(where + "every entry of \"scenes\" must be a scene name");
            const std::string name = entry.get<std::string>();
            // A NUL would end the file's path early, so the name would open another file.
            if (name.find_first_of(std::string("/\0", 2)) != std::string::npos || name == "." || name == "..")
                throw BuildListError(where + entry.dump() + " is not a scene name");
            for (const BuildScene& s : scenes)
                if (s.name == name) throw BuildListError(where + "scene \"" + name + "\" is listed twice");
            // The suffix is appended, not swapped in, so a name with a dot keeps it: "Level.1"
            // means Level.1.json.
            const fs::path file = folder / (name + ".json");
            if (!fs::is_regular_file(file, ec))
                throw BuildListError(where + "scene \"" + name + "\" has no file " + file.string());
            scenes.push_back({name, file.string()});
        }
        // A list with no entries gives an empty build; it does not fall back to the folder's
        // files.
        return scenes;
    }

    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const fs::path& p = entry.path();
        if (p.extension() == ".json" && entry.is_regular_file(ec)) scenes.push_back({p.stem().string(), p.string()});
    }
    // Directory order is unspecified, so sorting keeps the first scene stable. Names compare
    // character by character: "Level10" comes before "Level2".
    std::sort(scenes.begin(), scenes.end(), [](const BuildScene& a, const BuildScene& b) { return a.name < b.name; });
    return scenes;
}

std::string useSceneFile(std::vector<BuildScene>& scenes, const std::string& path) {
    const std::string name = fs::path(path).stem().string();
    for (BuildScene& s : scenes)
        if (s.name == name) {
            // Only the path changes, so the scene keeps its place in the build order.
            s.file = path;
            return name;
        }
    scenes.push_back({name, path});
    return name;
}

void registerScenes(engine::Engine& engine, const std::vector<BuildScene>& scenes) {
    for (const BuildScene& s : scenes) engine.addScene(s.name, s.file);
}

}  // namespace busbot

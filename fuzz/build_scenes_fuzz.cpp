// Fuzz target for the scene build list: the input is assets/scenes/build.json beside a few
// scene files. It is either refused with a BuildListError or gives scenes that each name an
// existing file "<name>.json" of the scenes folder, every name once.
// Build and run with fuzz/run build_scenes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/BuildScenes.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const fs::path assets = fs::path(fuzz::tempFolder()) / "assets";
    const fs::path scenes = assets / "scenes";
    static const bool made = [&] {
        fs::create_directories(scenes / "Levels");
        for (const char* name : {"SplashScreen.json", "MainMenu.json", "Level 1.json", "Notes", ".json"})
            fuzz::writeWhole(scenes / name, "{\"objects\": []}");
        return true;
    }();
    (void)made;
    fuzz::writeWhole(scenes / "build.json", std::string_view(reinterpret_cast<const char*>(data), size));

    std::vector<busbot::BuildScene> list;
    try {
        list = busbot::buildScenes(assets.string());
    } catch (const busbot::BuildListError&) {
        return 0;
    }
    std::set<std::string> names;
    for (const auto& s : list) {
        if (s.name.empty() || !names.insert(s.name).second) __builtin_trap();
        if (s.name.find('\0') != std::string::npos || s.file.find('\0') != std::string::npos) __builtin_trap();
        const fs::path file(s.file);
        if (file.parent_path() != scenes || file.filename() != s.name + ".json") __builtin_trap();
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) __builtin_trap();
    }
    return 0;
}

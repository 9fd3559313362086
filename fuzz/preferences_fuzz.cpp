// Fuzz target for the preference store: the input is "preferences.json" in a fresh data folder.
// Reading it must never crash; after one change the store rewrites the file, and reading that
// file again must give every value back with no warning.
// Build and run with fuzz/run preferences.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/App.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::MemorySink& log = fuzz::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::freshDataFolderWith(engine::Preferences::kFileName, text);
    engine::Preferences& prefs = engine::app().preferences();

    // The keys the input names, whatever their values; what the store makes of each.
    std::vector<std::string> keys{"GDPR", "Sound", ""};
    const auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_object())
        for (const auto& [key, value] : parsed.items()) keys.push_back(key);
    std::vector<std::pair<bool, int>> seen;
    for (const auto& key : keys) seen.emplace_back(prefs.hasKey(key), prefs.getInt(key, -7));
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (!seen[i].first && seen[i].second != -7) __builtin_trap();

    prefs.setInt("fuzz-written", 7);
    prefs.unload();
    log.lines.clear();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == "fuzz-written") continue;
        if (prefs.hasKey(keys[i]) != seen[i].first || prefs.getInt(keys[i], -7) != seen[i].second) __builtin_trap();
    }
    if (prefs.getInt("fuzz-written") != 7 || !log.lines.empty()) __builtin_trap();
    engine::app().reset();
    return 0;
}

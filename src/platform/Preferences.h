#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// The key-value preference store: integers by key, kept in a small JSON object file in the data
// folder ("preferences.json"). The file is read on first use and written on every change. An
// unreadable or malformed file means defaults, with one warning; values that are not integers
// are skipped the same way.
class Preferences {
public:
    static constexpr const char* kFileName = "preferences.json";

    int getInt(const std::string& key, int defaultValue = 0);
    void setInt(const std::string& key, int value);
    bool hasKey(const std::string& key);
    void deleteKey(const std::string& key);
    void deleteAll();

    // Forgets what was read; the next use reads the file again (a new data folder, tests).
    void unload();

private:
    void ensureLoaded();
    void save();

    bool loaded_ = false;
    nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
};

}  // namespace engine

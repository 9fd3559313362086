/*
 * Keeps integer preferences in one JSON object in memory and writes that whole object to a file
 * after changes. Every public access except unload() starts with ensureLoaded(), so the file is
 * read once, on demand. Read and write failures end in a log warning and the program goes on with
 * what is in memory.
 */
#include "platform/Preferences.h"

#include <climits>
#include <filesystem>

#include "platform/App.h"
#include "platform/Digest.h"
#include "platform/Log.h"

namespace engine {

namespace {

// The unsigned test comes first because nlohmann also counts unsigned values as integers.
// 2147483647 passes, 3000000000 does not, and 1.0 is refused as a float.
bool fitsInt(const nlohmann::ordered_json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        return n >= INT_MIN && n <= INT_MAX;
    }
    return false;
}

}  // namespace

void Preferences::unload() {
    loaded_ = false;
    values_ = nlohmann::ordered_json::object();
}

void Preferences::ensureLoaded() {
    if (loaded_) return;
    // Set before reading, so a failed read is not tried and logged again until unload().
    loaded_ = true;
    values_ = nlohmann::ordered_json::object();
    App& a = app();
    const std::string path = a.dataPath(kFileName);
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return;

    std::string why;
    const std::optional<std::string> text = a.readFile(path, &why);
    if (!text) {
        Log::warning("Could not read preferences file " + path + " (" + why + "); using defaults");
        return;
    }
    const auto parsed = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Log::warning("Preferences file " + path + " is not a JSON object; using defaults");
        return;
    }
    std::string skipped;
    for (const auto& [key, value] : parsed.items()) {
        if (fitsInt(value)) {
            // values_ takes in ints only; getInt() relies on this when it converts without a
            // check.
            values_[key] = value.get<int>();
        } else {
            if (!skipped.empty()) skipped += ", ";
            skipped += "\"" + key + "\"";
        }
    }
    if (!skipped.empty())
        Log::warning("Preferences file " + path + ": ignored values that are not integers: " + skipped);
}

void Preferences::save() {
    App& a = app();
    const std::string path = a.dataPath(kFileName);
    std::string why;
    // When writing fails, the new value still holds in memory.
    if (!a.writeFile(kFileName, indentedJson(values_) + "\n", &why))
        Log::warning("Could not save preferences to " + (path.empty() ? std::string(kFileName) : path) + ": " + why);
}

int Preferences::getInt(const std::string& key, int defaultValue) {
    ensureLoaded();
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->get<int>();
}

void Preferences::setInt(const std::string& key, int value) {
    ensureLoaded();
    values_[key] = value;
    save();
}

bool Preferences::hasKey(const std::string& key) {
    ensureLoaded();
    return values_.contains(key);
}

void Preferences::deleteKey(const std::string& key) {
    ensureLoaded();
    // Erasing an absent key returns 0 and leaves the file alone.
    if (values_.erase(key) > 0) save();
}

void Preferences::deleteAll() {
    ensureLoaded();
    values_ = nlohmann::ordered_json::object();
    save();
}

}  // namespace engine

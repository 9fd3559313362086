/*
 * Holds the player's progress in one shared record and stores it as indented JSON together with a
 * SHA-256 digest of its contents. Saving computes the digest over a copy whose digest member is
 * left at its default, then writes the record with the digest filled in. Loading reads the file
 * over the live record and recomputes the digest the same way; unreadable text or a mismatch
 * replaces both record and file with defaults. Both directions use ToText, so member order and
 * formatting are part of what the digest covers.
 */
#include "session/SaveData.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "platform/App.h"
#include "platform/Digest.h"
#include "platform/Log.h"

namespace game {

using engine::Log;
using nlohmann::ordered_json;

// Null until something creates a record, and null again after Reset; the functions below reach it
// through live(), which fills it on demand.
std::shared_ptr<SaveData> SaveData::Instance;

std::vector<bool> SaveData::DefaultLocked() {
    // Every level starts locked except indices 0, 6 and 12, so kLevelCount must be at least 13 for
    // these writes to stay in range.
    std::vector<bool> locked(kLevelCount, true);
    locked[0] = locked[6] = locked[12] = false;
    return locked;
}

SaveData::SaveData() : Locked(DefaultLocked()) {}

// Takes no digest, so a record built here has hashOfSaveData at its default; SaveObjectCreator and
// DigestOf rely on that.
SaveData::SaveData(bool ads, int levels, int coins, bool notified, std::vector<bool> locked)
    : RemoveAds(ads), Level(levels), Coins(coins), Notified(notified), Locked(std::move(locked)) {}

void SaveData::Reset() { Instance.reset(); }

namespace {

constexpr const char* kSaveFileName = "SavedGame.json";

// The reference lasts only as long as the record it names, so fetch it again after Instance is
// replaced.
SaveData& live() {
    if (!SaveData::Instance) SaveData::Instance = std::make_shared<SaveData>();
    return *SaveData::Instance;
}

// Makes a rename inside `folder` survive a power cut.
void syncFolder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open the folder is ignored, since the save has already been written by then.
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

bool readInt(const ordered_json& v, int& out) {
    // The unsigned test comes first because is_number_integer is also true for unsigned values,
    // and a huge one would not fit an int64. 2147483648 is refused here, -1 is handled by the
    // signed branch, and 5.0 is a float and fails both.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT_MAX)) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < INT_MIN || i > INT_MAX) return false;
        out = static_cast<int>(i);
        return true;
    }
    return false;
}

// Overwrites the members of `record` that `text` holds. False when the text is not a JSON
// object, a member has the wrong type, or Locked does not hold one flag per level.
bool overwriteFrom(const std::string& text, SaveData& record) {
    // With exceptions turned off, malformed text gives a discarded value instead of throwing.
    ordered_json j = ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    // Changes go into a copy, so a bad member found late leaves the caller's record untouched.
    // Members missing from the text keep their current values, and unknown keys are skipped.
    SaveData r = record;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const ordered_json& v = it.value();
        if (key == "RemoveAds") {
            if (!v.is_boolean()) return false;
            r.RemoveAds = v.get<bool>();
        } else if (key == "Level") {
            if (!readInt(v, r.Level)) return false;
        } else if (key == "Coins") {
            if (!readInt(v, r.Coins)) return false;
        } else if (key == "Notified") {
            if (!v.is_boolean()) return false;
            r.Notified = v.get<bool>();
        } else if (key == "Locked") {
            if (!v.is_array() || v.size() != SaveData::kLevelCount) return false;
            std::vector<bool> locked;
            for (const auto& e : v) {
                if (!e.is_boolean()) return false;
                locked.push_back(e.get<bool>());
            }
            r.Locked = std::move(locked);
        } else if (key == "hashOfSaveData") {
            if (!v.is_string()) return false;
            r.hashOfSaveData = v.get<std::string>();
        }
    }
    record = std::move(r);
    return true;
}

}  // namespace

std::string SaveLoad::GetSavePath() { return engine::app().dataPath(kSaveFileName); }

SaveData SaveLoad::SaveObjectCreator() {
    const SaveData& r = live();
    return SaveData(r.RemoveAds, r.Level, r.Coins, r.Notified, r.Locked);
}

std::string SaveLoad::HashGenerator(const std::string& saveContent) { return engine::sha256Hex(saveContent); }

ordered_json SaveLoad::ToJson(const SaveData& record) {
    // ordered_json keeps insertion order, so the order of these assignments fixes the text and its
    // digest. Reordering, renaming or adding a member makes existing save files fail the check on
    // load.
    ordered_json j;
    j["RemoveAds"] = record.RemoveAds;
    j["Level"] = record.Level;
    j["Coins"] = record.Coins;
    j["Notified"] = record.Notified;
    // Created explicitly so that a record without flags still gives an empty array rather than
    // null.
    j["Locked"] = ordered_json::array();
    for (bool b : record.Locked) j["Locked"].push_back(b);
    j["hashOfSaveData"] = record.hashOfSaveData;
    return j;
}

std::string SaveLoad::ToText(const SaveData& record) { return engine::indentedJson(ToJson(record)); }

std::string SaveLoad::DigestOf(const SaveData& record) {
    // The digest cannot cover itself, so the stored value is dropped from the copy before hashing.
    SaveData copy(record.RemoveAds, record.Level, record.Coins, record.Notified, record.Locked);
    return HashGenerator(ToText(copy));
}

void SaveLoad::SaveProgress() {
    SaveData& r = live();
    // The new digest goes into a copy, and the live record receives it only after the write
    // succeeds.
    SaveData written = r;
    written.hashOfSaveData = HashGenerator(ToText(SaveObjectCreator()));
    const std::string path = GetSavePath();
    std::string error;
    // The file is replaced through a temporary file renamed over it, so a failed write leaves
    // the previous save whole.
    if (!engine::app().writeFile(path, ToText(written), &error)) {
        Log::error("Could not save the game to " + path + ": " + error);
        return;
    }
    syncFolder(std::filesystem::path(path).parent_path().string());
    r.hashOfSaveData = written.hashOfSaveData;
}

void SaveLoad::LoadProgress() {
    const std::string path = GetSavePath();
    if (!engine::app().fileExists(path)) {
        Log::info("New Game Creation Successful --> " + path);
        // Writes the live record as it stands, so its current values become the first save; there
        // is nothing to verify afterwards.
        SaveProgress();
        return;
    }
    SaveData& r = live();
    const std::optional<std::string> text = engine::app().readFile(path);
    const bool readable = text && overwriteFrom(*text, r);
    // By now r holds the digest read from the file. If Coins was changed there from 10 to 9999 and
    // the digest was not, the recomputed value differs and the progress is reset.
    if (!readable || DigestOf(r) != r.hashOfSaveData) {
        // Must precede SaveProgress, which writes whatever Instance points to. From here on r
        // refers to the replaced record and must not be used.
        SaveData::Instance = std::make_shared<SaveData>();
        DeleteProgress();
        SaveProgress();
        Log::warning("Save file modification detected, Resetting your progress !");
    }
    Log::info("Game Load Successful --> " + path);
}

void SaveLoad::DeleteProgress() {
    const std::string path = GetSavePath();
    if (engine::app().fileExists(path)) engine::app().deleteFile(path);
}

}  // namespace game

#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

// The player's progress, kept in "SavedGame.json" in the data folder. Member order is the
// order in the file.
class SaveData {
public:
    static constexpr int kLevelCount = 18;

    bool RemoveAds = false;
    int Level = 1;
    int Coins = 0;
    bool Notified = false;
    std::vector<bool> Locked;
    std::string hashOfSaveData;

    // A new game: level 1, no coins, the first level of each bus line unlocked.
    SaveData();
    SaveData(bool ads, int levels, int coins, bool notified, std::vector<bool> locked);

    // The live record of the process; replaced, never edited in place, when a new game starts.
    static std::shared_ptr<SaveData> Instance;
    // Drops the live record (tests).
    static void Reset();
    static std::vector<bool> DefaultLocked();
};

class SaveLoad {
public:
    static std::string GetSavePath();
    // The live record's data members with an empty digest.
    static SaveData SaveObjectCreator();
    // SHA-256 of the UTF-8 bytes of `saveContent`, 64 lowercase hexadecimal digits.
    static std::string HashGenerator(const std::string& saveContent);
    static void SaveProgress();
    static void LoadProgress();
    static void DeleteProgress();

    // The record as the file holds it, and its text (indent 4, no trailing newline).
    static nlohmann::ordered_json ToJson(const SaveData& record);
    static std::string ToText(const SaveData& record);
    // The digest a record must carry: of its text with an empty "hashOfSaveData".
    static std::string DigestOf(const SaveData& record);
};

}  // namespace game

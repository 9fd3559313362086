/*
 * Exercises the save file on a real temporary folder: creation, loading, rejection, saving and
 * deletion. Most tests write a file by hand, call SaveLoad and then compare the live
 * SaveData::Instance, the captured log and the bytes on disk. A loaded record is accepted only if
 * its types, its lock count and its digest all fit; otherwise a warning is logged and a new game
 * replaces both the live record and the file. A save that fails must leave the earlier file and
 * digest as they were.
 */
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "SessionFixture.h"
#include "platform/App.h"

using namespace game;
using engine::LogLevel;
using nlohmann::ordered_json;

namespace session_tests {
namespace {

const char* kWarning = "Save file modification detected, Resetting your progress !";

std::string readText(const std::string& path) {
    // Binary mode keeps line endings untouched, because some tests compare the file byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A correctly signed file for `record`, laid out by `dump` (to prove the layout does not matter).
ordered_json signedJson(SaveData record) {
    // `record` is a copy, so the caller's object stays unsigned. The digest must be set before
    // ToJson, which writes it out with the other fields.
    record.hashOfSaveData = SaveLoad::DigestOf(record);
    return SaveLoad::ToJson(record);
}

void expectNewGame(const SaveData& r) {
    EXPECT_FALSE(r.RemoveAds);
    EXPECT_EQ(r.Level, 1);
    EXPECT_EQ(r.Coins, 0);
    EXPECT_FALSE(r.Notified);
    EXPECT_EQ(r.Locked, SaveData::DefaultLocked());
}

using SaveFile = SessionTest;

TEST_F(SaveFile, FirstStartWritesTheNewGameWithItsDigest) {
    // The temporary folder is empty at this point, so initialisation takes the new game path and
    // not the load path.
    InitializeGame();
    const std::string path = app.path("SavedGame.json");
    EXPECT_EQ(SaveLoad::GetSavePath(), path);
    EXPECT_TRUE(logged(LogLevel::Info, "New Game Creation Successful --> " + path));
    EXPECT_TRUE(GameManager::Instance().Initialized);

    const ordered_json j = ordered_json::parse(readText(path));
    // ordered_json keeps the keys in file order. The plain json type would sort them and hide a
    // change in the written order.
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"RemoveAds", "Level", "Coins", "Notified", "Locked", "hashOfSaveData"}));
    EXPECT_EQ(j["Level"], 1);
    EXPECT_EQ(j["Coins"], 0);
    std::vector<bool> locked = j["Locked"].get<std::vector<bool>>();
    EXPECT_EQ(locked, SaveData::DefaultLocked());
    // Of the 18 locks, indices 0, 6 and 12 are open in a new game, that is, the first of each
    // group of six.
    EXPECT_FALSE(locked[0] || locked[6] || locked[12]);
    // The digest of the new game as any tool computes it (Python's json.dumps(record, indent=4)).
    EXPECT_EQ(j["hashOfSaveData"], "f338441c7e314a0955d3823dfb3f7ec429e701e221380d0d9c1f2c9e6ba4cc5e");
    EXPECT_EQ(SaveData::Instance->hashOfSaveData, j["hashOfSaveData"]);
    // The first 27 characters fix the four-space indent and the first key; the next check fixes
    // that no newline ends the file.
    EXPECT_EQ(readText(path).substr(0, 27), "{\n    \"RemoveAds\": false,\n ");
    EXPECT_NE(readText(path).back(), '\n');
}

TEST_F(SaveFile, LayoutDoesNotMatterOnlyValues) {
    SaveData progress(false, 4, 0, true, SaveData::DefaultLocked());
    // One lock differs from the default, so a load that fell back to the default list would be
    // noticed.
    progress.Locked[1] = false;
    const ordered_json j = signedJson(progress);
    ordered_json reordered = ordered_json::object();
    for (const char* key : {"hashOfSaveData", "Locked", "Coins", "Notified", "Level", "RemoveAds"}) reordered[key] = j[key];
    // Three layouts of the same values: another indent, another key order on one line, and both
    // changed with a newline at the end.
    for (const std::string& text : {j.dump(2), reordered.dump(), reordered.dump(8) + "\n"}) {
        SCOPED_TRACE(text);
        writeText(app.path("SavedGame.json"), text);
        // A default record goes in before each load, so the values checked below can only have
        // come from the file.
        SaveData::Instance = std::make_shared<SaveData>();
        SaveLoad::LoadProgress();
        EXPECT_EQ(SaveData::Instance->Level, 4);
        EXPECT_TRUE(SaveData::Instance->Notified);
        EXPECT_FALSE(SaveData::Instance->Locked[1]);
        EXPECT_FALSE(logged(LogLevel::Warning, kWarning));
        EXPECT_TRUE(logged(LogLevel::Info, "Game Load Successful --> " + app.path("SavedGame.json")));
    }
}

TEST_F(SaveFile, ModifiedOrBrokenFilesStartANewGame) {
    SaveData progress(true, 5, 0, true, SaveData::DefaultLocked());
    const ordered_json good = signedJson(progress);
    // Applies one change to a copy of the signed record and leaves its stored digest alone. Each
    // case therefore differs from a valid file in one respect.
    auto edited = [&](auto change) {
        ordered_json j = good;
        change(j);
        return j.dump(4);
    };
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"coins edited", edited([](ordered_json& j) { j["Coins"] = 500; })},
        {"digest missing", edited([](ordered_json& j) { j.erase("hashOfSaveData"); })},
        {"digest of other values", edited([](ordered_json& j) { j["hashOfSaveData"] = std::string(64, 'a'); })},
        {"not JSON", "{\"RemoveAds\": false, \"Level\": "},
        {"not an object", "[1, 2, 3]"},
        {"level is text", edited([](ordered_json& j) { j["Level"] = "5"; })},
        {"level is fractional", edited([](ordered_json& j) { j["Level"] = 5.5; })},
        {"flag is a number", edited([](ordered_json& j) { j["Notified"] = 1; })},
        {"seventeen locks", edited([](ordered_json& j) { j["Locked"].erase(17); })},
        {"nineteen locks", edited([](ordered_json& j) { j["Locked"].push_back(true); })},
        {"lock is text", edited([](ordered_json& j) { j["Locked"][3] = "true"; })},
        {"empty file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the log makes the expected count of one warning apply to this case alone.
        log.clear();
        writeText(app.path("SavedGame.json"), c.text);
        SaveData::Instance = std::make_shared<SaveData>();
        SaveLoad::LoadProgress();
        expectNewGame(*SaveData::Instance);
        EXPECT_EQ(count(LogLevel::Warning, kWarning), 1);
        EXPECT_TRUE(logged(LogLevel::Info, "Game Load Successful --> " + app.path("SavedGame.json")));
        // The file holds the new game again, correctly signed.
        const ordered_json j = ordered_json::parse(readText(app.path("SavedGame.json")));
        EXPECT_EQ(j["Level"], 1);
        EXPECT_EQ(j["hashOfSaveData"], "f338441c7e314a0955d3823dfb3f7ec429e701e221380d0d9c1f2c9e6ba4cc5e");
    }
}

TEST_F(SaveFile, AFileThatCannotBeReadStartsANewGame) {
    // The kernel's memory file is a regular file that refuses to be read from its start, even
    // for the superuser.
    const std::string path = app.path("SavedGame.json");
    // The link makes the save path exist while reading it fails, which the two assertions below
    // confirm before the real check. File permissions would not do, as the superuser passes them.
    std::filesystem::create_symlink("/proc/self/mem", path);
    ASSERT_TRUE(engine::app().fileExists("SavedGame.json"));
    ASSERT_FALSE(engine::app().readFile("SavedGame.json"));
    // The live record starts at level 9, so a failed load that simply kept the current values
    // would not pass for a new game.
    SaveData::Instance = std::make_shared<SaveData>(false, 9, 0, true, SaveData::DefaultLocked());
    SaveLoad::LoadProgress();
    expectNewGame(*SaveData::Instance);
    EXPECT_EQ(count(LogLevel::Warning, kWarning), 1);
    // Saving replaced the link itself with a regular file and did not write through it to the
    // target.
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(ordered_json::parse(readText(path))["Level"], 1);
}

TEST_F(SaveFile, SavingAfterALoadWritesTheSameDigest) {
    SaveData progress(false, 9, 120, true, SaveData::DefaultLocked());
    progress.Locked[7] = false;
    const ordered_json j = signedJson(progress);
    writeText(app.path("SavedGame.json"), j.dump(4));
    InitializeGame();
    SaveLoad::SaveProgress();
    const std::string text = readText(app.path("SavedGame.json"));
    EXPECT_EQ(ordered_json::parse(text)["hashOfSaveData"], j["hashOfSaveData"]);
    // Loading and saving again gives the same bytes, so an unchanged record never alters its file.
    EXPECT_EQ(text, j.dump(4));
}

TEST_F(SaveFile, AFailedWriteKeepsTheOldFileAndTheLiveDigest) {
    InitializeGame();
    const std::string path = app.path("SavedGame.json");
    const std::string before = readText(path);
    const std::string digest = SaveData::Instance->hashOfSaveData;
    SaveData::Instance->Level = 7;

    // A disk that takes only a few bytes: the write fails part-way.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. Ignoring
    // it turns the event into an ordinary write error that the save code can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    // 16 bytes is less than any saved record needs. Only the soft limit is lowered, so the old
    // value can be put back.
    tiny.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &tiny);
    SaveLoad::SaveProgress();
    // The limit covers the whole process, so it is lifted before any check runs; otherwise other
    // files written by the test program would be cut short too.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(log.countContaining(LogLevel::Error, "Could not save the game to " + path), 1) << log.dump();
    EXPECT_EQ(readText(path), before);
    // The digest in memory still matches the file on disk, although Level has already changed in
    // memory.
    EXPECT_EQ(SaveData::Instance->hashOfSaveData, digest);
    for (const auto& entry : std::filesystem::directory_iterator(app.dir()))
        EXPECT_EQ(entry.path().filename(), "SavedGame.json") << "no temporary file is left behind";

    // The failure leaves nothing blocked: the same call now succeeds and stores the level that is
    // still held in memory.
    SaveLoad::SaveProgress();
    EXPECT_EQ(ordered_json::parse(readText(path))["Level"], 7);
}

TEST_F(SaveFile, DeleteProgressRemovesTheFileOnlyIfThere) {
    // No file exists yet, so this first call shows that deleting nothing is harmless.
    SaveLoad::DeleteProgress();
    InitializeGame();
    EXPECT_TRUE(engine::app().fileExists("SavedGame.json"));
    SaveLoad::DeleteProgress();
    EXPECT_FALSE(engine::app().fileExists("SavedGame.json"));
}

}  // namespace
}  // namespace session_tests

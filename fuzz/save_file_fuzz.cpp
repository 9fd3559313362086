// Fuzz target for the save file: the input is "SavedGame.json" in a fresh data folder. Loading
// it must never crash, must leave a valid live record (all 18 lock flags, its digest matching),
// and the file on disk afterwards must verify when a new process loads it again.
// Build and run with fuzz/run save_file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "platform/App.h"
#include "session/SaveData.h"

namespace {

using game::SaveData;
using game::SaveLoad;

bool sameRecord(const SaveData& a, const SaveData& b) {
    return a.RemoveAds == b.RemoveAds && a.Level == b.Level && a.Coins == b.Coins && a.Notified == b.Notified &&
           a.Locked == b.Locked && a.hashOfSaveData == b.hashOfSaveData;
}

bool valid(const SaveData* r) {
    return r && r->Locked.size() == static_cast<std::size_t>(SaveData::kLevelCount) &&
           r->hashOfSaveData == SaveLoad::DigestOf(*r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::MemorySink& log = fuzz::quietLog();
    fuzz::freshDataFolderWith("SavedGame.json", std::string_view(reinterpret_cast<const char*>(data), size));
    SaveData::Reset();
    SaveLoad::LoadProgress();
    if (!valid(SaveData::Instance.get())) __builtin_trap();
    const SaveData first = *SaveData::Instance;

    // A later launch: a new live record, the file as the first load left it.
    log.lines.clear();
    SaveData::Reset();
    SaveLoad::LoadProgress();
    if (fuzz::logged(log, engine::LogLevel::Warning) || fuzz::logged(log, engine::LogLevel::Error)) __builtin_trap();
    if (!valid(SaveData::Instance.get()) || !sameRecord(first, *SaveData::Instance)) __builtin_trap();
    SaveData::Reset();
    return 0;
}

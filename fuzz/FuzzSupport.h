#pragma once
// Small helpers the file-loader fuzz targets share.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/App.h"
#include "platform/Log.h"

namespace fuzz {

// One temporary folder per fuzzing process, removed when it ends.
inline const std::string& tempFolder() {
    struct Folder {
        std::string path;
        Folder() {
            std::string pattern = (std::filesystem::temp_directory_path() / "busbot-fuzz-XXXXXX").string();
            if (!::mkdtemp(pattern.data())) std::abort();
            path = pattern;
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static Folder folder;
    return folder.path;
}

inline void writeWhole(const std::filesystem::path& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) std::abort();
}

// A fresh, otherwise empty data folder holding `content` as the file `name`, made the app's
// data folder (the app reset first).
inline void freshDataFolderWith(const std::string& name, std::string_view content) {
    const std::filesystem::path data = std::filesystem::path(tempFolder()) / "data";
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    std::filesystem::create_directories(data);
    writeWhole(data / name, content);
    engine::app().reset();
    engine::app().setDataDir(data.string());
}

// Keeps the log off stderr; returns the sink, emptied.
inline engine::MemorySink& quietLog() {
    static engine::MemorySink sink;
    engine::Log::setSink(&sink);
    sink.lines.clear();
    return sink;
}

inline bool logged(const engine::MemorySink& sink, engine::LogLevel level) {
    for (const auto& line : sink.lines)
        if (line.level == level) return true;
    return false;
}

}  // namespace fuzz

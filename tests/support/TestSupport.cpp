/*
 * Creates randomly named folders under the system temp folder, noting each in one process-wide
 * list, and finds the source root.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

namespace testing_support {

namespace {
// Folders handed out by makeTempDir; the program removes them when it exits.
std::vector<std::filesystem::path>& madeDirs() {
    static std::vector<std::filesystem::path> dirs;
    return dirs;
}

void removeMadeDirs() {
    for (const auto& p : madeDirs()) {
        std::error_code ec;
        std::filesystem::remove_all(p, ec);
    }
}
}  // namespace

std::string makeTempDir(const std::string& prefix) {
    static const bool registered = [] { return std::atexit(removeMadeDirs) == 0; }();
    (void)registered;
    std::random_device rd;
    std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path p = base / (prefix + "-" + std::to_string(rd()));
        // create_directory returns false when the folder already exists, so a name clash just
        // draws another random suffix, and a folder is listed only if this call made it.
        if (std::filesystem::create_directory(p)) {
            madeDirs().push_back(p);
            return p.string();
        }
    }
    return (base / prefix).string();
}

std::string sourceDir() {
    // The environment variable wins over the path compiled in; set but empty, it still counts.
    if (const char* env = std::getenv("BUSBOT_SOURCE_DIR")) return env;
    return BUSBOT_SOURCE_DIR;
}

}  // namespace testing_support

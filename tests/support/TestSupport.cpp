#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <random>

namespace testing_support {

std::string makeTempDir(const std::string& prefix) {
    std::random_device rd;
    std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path p = base / (prefix + "-" + std::to_string(rd()));
        if (std::filesystem::create_directory(p)) return p.string();
    }
    return (base / prefix).string();
}

std::string sourceDir() {
    if (const char* env = std::getenv("BUSBOT_SOURCE_DIR")) return env;
    return BUSBOT_SOURCE_DIR;
}

}  // namespace testing_support

#pragma once
#include <filesystem>
#include <string>

#include "platform/App.h"
#include "support/TestSupport.h"

namespace testing_support {

// For the lifetime of a test: engine::app() starts fresh (headless, so links are only logged),
// with a fixed random seed and its data folder in a new temporary folder. Afterwards the app is
// reset again and the folder removed.
class TempApp {
public:
    TempApp() : dir_(makeTempDir("busbot-app")) {
        engine::app().reset();
        engine::app().setDataDir(dir_);
        engine::app().seedRandom(1);
    }
    ~TempApp() {
        engine::app().waitForOpeners();
        engine::app().reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempApp(const TempApp&) = delete;
    TempApp& operator=(const TempApp&) = delete;

    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return (std::filesystem::path(dir_) / name).string(); }

private:
    std::string dir_;
};

}  // namespace testing_support

#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace busbot {

// What the command line asks of busbot. Empty texts mean "the default".
struct RunOptions {
    static constexpr int kDefaultFrames = 600;

    bool headless = false;
    bool help = false;
    bool hasPlayer = false;  // --has-player: only answer whether the windowed player is built
    bool notifications = false;  // --notifications: only list the pending reminder notifications
    std::string scene;
    std::string sceneFile;
    int frames = kDefaultFrames;
    bool framesGiven = false;  // windowed runs only stop after N frames when asked to
    std::string screenshot;    // --screenshot: the window's last frame is written here
    std::string dataDir;
    std::optional<std::uint64_t> seed;
    engine::LogLevel logLevel = engine::LogLevel::Info;
    std::string platform;
    std::string applicationIdentifier;
    std::string assetsDir;
};

struct ParseResult {
    RunOptions options;
    std::string error;  // empty when the command line is good
    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Flags take their value as the next argument or
// after '=' (--frames 30, --frames=30).
ParseResult parseOptions(const std::vector<std::string>& args);

std::string usageText();

}  // namespace busbot

// Fuzz target for the runner's command line: the input is the arguments, separated by NUL
// bytes. Parsing never throws; a good command line holds no contradiction, and written back
// as --flag=value arguments it parses to the same options.
// Build and run with fuzz/run options.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Options.h"

namespace {

using busbot::RunOptions;

// Fields still at their defaults are left out, so the second parse has to arrive at the same
// defaults by itself.
std::vector<std::string> writeBack(const RunOptions& o) {
    std::vector<std::string> args;
    if (o.headless) args.push_back("--headless");
    if (o.help) args.push_back("--help");
    if (o.hasPlayer) args.push_back("--has-player");
    if (o.notifications) args.push_back("--notifications");
    // The value is joined with '=' because the parser takes the next argument as a value only when
    // it does not start with "--". A scene named "--x" survives as --scene=--x.
    auto text = [&](const char* flag, const std::string& v) {
        if (!v.empty()) args.push_back(std::string(flag) + "=" + v);
    };
    text("--scene", o.scene);
    text("--scene-file", o.sceneFile);
    // Keyed on framesGiven, not on the number: "--frames 600" equals the default count but still
    // sets the flag, and same() compares both.
    if (o.framesGiven) args.push_back("--frames=" + std::to_string(o.frames));
    text("--screenshot", o.screenshot);
    text("--data-dir", o.dataDir);
    if (o.seed) args.push_back("--seed=" + std::to_string(*o.seed));
    // The name has to be one of the words parseOptions accepts, or the second parse is refused and
    // the target traps.
    if (o.logLevel != engine::LogLevel::Info) args.push_back(std::string("--log-level=") + engine::logLevelName(o.logLevel));
    text("--platform", o.platform);
    text("--app-id", o.applicationIdentifier);
    text("--assets", o.assetsDir);
    return args;
}

bool same(const RunOptions& a, const RunOptions& b) {
    return a.headless == b.headless && a.help == b.help && a.hasPlayer == b.hasPlayer &&
           a.notifications == b.notifications && a.scene == b.scene && a.sceneFile == b.sceneFile &&
           a.frames == b.frames && a.framesGiven == b.framesGiven && a.screenshot == b.screenshot &&
           a.dataDir == b.dataDir && a.seed == b.seed && a.logLevel == b.logLevel && a.platform == b.platform &&
           a.applicationIdentifier == b.applicationIdentifier && a.assetsDir == b.assetsDir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    // The last argument has no NUL after it. The bytes "a", NUL give "a" and an empty argument,
    // while an empty input gives no arguments at all.
    if (size > 0) args.push_back(current);

    const busbot::ParseResult r = busbot::parseOptions(args);
    if (!r.ok()) return 0;
    const RunOptions& o = r.options;
    // These combinations must have been refused by the parser: a negative count, two start scenes,
    // or a screenshot without a window.
    if (o.frames < 0 || (!o.scene.empty() && !o.sceneFile.empty()) || (o.headless && !o.screenshot.empty()))
        __builtin_trap();
    if (!o.framesGiven && o.frames != RunOptions::kDefaultFrames) __builtin_trap();
    const busbot::ParseResult again = busbot::parseOptions(writeBack(o));
    if (!again.ok() || !same(o, again.options)) __builtin_trap();
    return 0;
}

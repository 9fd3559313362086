#pragma once
#include <string>
#include <vector>

#include "app/Options.h"

namespace engine {
class Engine;
}

namespace busbot {

// Exit codes of busbot.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the run itself broke down
constexpr int kExitStart = 2;   // bad command line, broken build list, no scene, refused scene file

// Runs the game in a window from the start scene (already checked to be in the build); the
// windowed player provides it. Returns the exit code.
using WindowedRun = int (*)(const RunOptions& options, engine::Engine& engine, const std::string& startScene);

// The whole program for the arguments after the program name: parses them, configures the app
// services and the log, builds the scene list and runs, headless or through `windowed` (null
// when this build has no windowed player).
int runCommandLine(const std::vector<std::string>& args, WindowedRun windowed = nullptr);

// Applies the options to engine::app() and the log.
void configureApp(const RunOptions& options);

// The scene a run starts from: `named`, else the first scene of the build. Empty (with the
// reason logged) when there is none or it is not in the build.
std::string resolveStartScene(const engine::Engine& engine, const std::string& named);
// Loads it now; false (with the reason logged) when it cannot start.
bool loadStartScene(engine::Engine& engine, const std::string& name);

// Loads `startScene` (empty: the first scene of the engine's build) and runs options.frames
// frames of 1/60 s, or until the game quits.
int runHeadless(const RunOptions& options, engine::Engine& engine, std::string startScene);

}  // namespace busbot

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

// The whole program for the arguments after the program name: parses them, configures the app
// services and the log, builds the scene list and runs.
int runCommandLine(const std::vector<std::string>& args);

// Applies the options to engine::app() and the log.
void configureApp(const RunOptions& options);

// Loads `startScene` (empty: the first scene of the engine's build) and runs options.frames
// frames of 1/60 s, or until the game quits.
int runHeadless(const RunOptions& options, engine::Engine& engine, std::string startScene);

}  // namespace busbot

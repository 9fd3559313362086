#pragma once
// The desktop player: the game in an SDL2 window drawn with OpenGL ES, with sound out and
// keyboard, game controller, mouse and touch in.
#include <string>

#include "app/Options.h"
#include "platform/Engine.h"

namespace busbot {

struct PlayerSettings {
    int width = 1280;
    int height = 720;
    int frames = -1;         // stop after this many frames; -1: when the window closes or the game quits
    std::string screenshot;  // the last frame goes here on the way out (.png or .bmp), when set
};

// Loads `startScene` (a scene of the engine's build), opens the window and runs frames of real
// time (clamped against long stalls) until the window closes, the game quits or the frame
// limit is reached. Returns the process's exit code.
int runPlayer(engine::Engine& engine, const std::string& startScene, const PlayerSettings& settings);

// The runner's windowed path: the command line's frame limit and screenshot.
int runWindowed(const RunOptions& options, engine::Engine& engine, const std::string& startScene);

}  // namespace busbot

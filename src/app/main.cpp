/*
 * Passes the command line to the runner, along with the windowed run when the player is compiled
 * in.
 */
#include <string>
#include <vector>

#include "app/Runner.h"
#ifdef BUSBOT_WITH_PLAYER
#include "app/window/Player.h"
#endif

int main(int argc, char** argv) {
    // With an argc of 0 there is no program name to skip.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
#ifdef BUSBOT_WITH_PLAYER
    return busbot::runCommandLine(args, &busbot::runWindowed);
#else
    return busbot::runCommandLine(args);
#endif
}

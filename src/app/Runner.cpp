/*
 * Carries a command line through to an exit code. Requests that only print or answer something are
 * dealt with first; a real run then configures the app services, collects the scenes, registers
 * them with a new engine and goes headless or to the windowed player. Both ways share the steps
 * that pick and load the start scene, which log the reason when they fail.
 */
#include "app/Runner.h"

#include <cstdio>
#include <filesystem>

#include "app/BuildScenes.h"
#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/SceneFile.h"

namespace busbot {

namespace {
// A fixed step makes game time depend on the frame count, not on the machine's speed: 600 frames
// are 10 seconds.
constexpr float kFrameSeconds = 1.0f / 60.0f;
}  // namespace

// The log level and headless mode are set every time; the other settings are touched only when
// given, so the app's own defaults stand.
void configureApp(const RunOptions& o) {
    engine::Log::setMinimumLevel(o.logLevel);
    engine::App& a = engine::app();
    a.setHeadless(o.headless);
    if (!o.dataDir.empty()) a.setDataDir(o.dataDir);
    if (o.seed) a.seedRandom(*o.seed);
    if (!o.platform.empty()) a.setPlatform(o.platform);
    if (!o.applicationIdentifier.empty()) a.setApplicationIdentifier(o.applicationIdentifier);
}

int runCommandLine(const std::vector<std::string>& args, WindowedRun windowed) {
    const ParseResult parsed = parseOptions(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "busbot: %s\n\n%s", parsed.error.c_str(), usageText().c_str());
        return kExitStart;
    }
    const RunOptions& o = parsed.options;
    if (o.help) {
        std::fputs(usageText().c_str(), stdout);
        return kExitOk;
    }
    // Answered before anything is configured, so a script gets only the exit code.
    if (o.hasPlayer) return windowed ? kExitOk : kExitFailed;
    if (o.notifications) {
        // Has to come before the queue is read, so that --data-dir decides which folder the list
        // comes from.
        configureApp(o);
        std::fputs(engine::formatPendingNotifications(engine::queuedNotifications().pending()).c_str(), stdout);
        return kExitOk;
    }
    // Placed after the requests above, which work without a player too.
    if (!o.headless && !windowed) {
        std::fprintf(stderr, "busbot: this build has no windowed player; run with --headless\n");
        return kExitStart;
    }
    configureApp(o);

    std::vector<BuildScene> scenes;
    const std::string assets = assetsDir(o.assetsDir);
    engine::setAssetsRoot(assets);
    try {
        scenes = buildScenes(assets);
    } catch (const BuildListError& e) {
        engine::Log::error(e.what());
        return kExitStart;
    }
    std::string start = o.scene;
    if (!o.sceneFile.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(o.sceneFile, ec)) {
            engine::Log::error(o.sceneFile + ": no such scene file");
            return kExitStart;
        }
        // Replaces an empty name: the parser refuses --scene together with --scene-file.
        start = useSceneFile(scenes, o.sceneFile);
    }
    engine::Engine eng;
    registerScenes(eng, scenes);
    // The headless run resolves the start scene itself; the windowed one expects a name already
    // checked, hence the call below.
    if (o.headless) return runHeadless(o, eng, start);
    start = resolveStartScene(eng, start);
    return start.empty() ? kExitStart : windowed(o, eng, start);
}

std::string resolveStartScene(const engine::Engine& eng, const std::string& named) {
    std::string start = named;
    if (start.empty()) {
        if (eng.scenes().empty()) {
            engine::Log::error("No scene to run: the build has no scenes (add them under assets/scenes/) and none was named");
            return {};
        }
        start = eng.scenes().front().name;
    }
    if (!eng.sceneByName(start)) {
        engine::Log::error("Scene '" + start + "' is not in the build");
        return {};
    }
    return start;
}

bool loadStartScene(engine::Engine& eng, const std::string& start) {
    try {
        eng.loadSceneNow(start);
    } catch (const engine::SceneFileError& e) {
        // Logged as it stands, while other exceptions get the scene's name put in front.
        engine::Log::error(e.what());
        return false;
    } catch (const std::exception& e) {
        engine::Log::error("Could not start scene '" + start + "': " + e.what());
        return false;
    }
    return true;
}

int runHeadless(const RunOptions& o, engine::Engine& eng, std::string start) {
    start = resolveStartScene(eng, start);
    if (start.empty()) return kExitStart;
    engine::Log::info("Headless run: scene '" + start + "', " + std::to_string(o.frames) + " frames");
    if (!loadStartScene(eng, start)) return kExitStart;
    engine::App& a = engine::app();
    // Declared outside the try because the messages after it need the count. It counts finished
    // frames, so a throw in the first one is reported as frame 1.
    int frame = 0;
    try {
        // Quitting is checked before each frame, so a quit requested during loading means no
        // frames run.
        for (; frame < o.frames && !a.quitRequested(); ++frame) {
            eng.frame(kFrameSeconds);
            a.reapOpeners();
        }
    } catch (const std::exception& e) {
        engine::Log::error("Headless run stopped at frame " + std::to_string(frame + 1) + ": " + e.what());
        return kExitFailed;
    }
    engine::Log::info("Headless run finished after " + std::to_string(frame) + " frames in scene '" +
                      eng.activeSceneName() + "'" + (a.quitRequested() ? " (the game quit)" : ""));
    return kExitOk;
}

}  // namespace busbot

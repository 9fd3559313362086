/*
 * Checks which command lines make runCommandLine call the window function it is given, and what
 * that function receives. A fake window function copies its arguments and the app's state into one
 * global record, and the test reads that record after each run. The record is cleared once, before
 * the first run, so the call count adds up across all the runs.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "app/Runner.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "support/TempApp.h"

namespace fs = std::filesystem;

namespace {

struct Seen {
    int calls = 0;
    std::string scene;
    busbot::RunOptions options;
    // Starts true, so the later check for false passes only if fakeWindow ran and stored the app's
    // own flag.
    bool headless = true;
    std::size_t buildSize = 0;
};
Seen g_seen;

// The return value 7 must come back unchanged from runCommandLine. The headless flag and scene
// count are read here because the engine belongs to the caller and is only lent for the call.
int fakeWindow(const busbot::RunOptions& o, engine::Engine& eng, const std::string& start) {
    ++g_seen.calls;
    g_seen.scene = start;
    g_seen.options = o;
    g_seen.headless = engine::app().headless();
    g_seen.buildSize = eng.scenes().size();
    return 7;
}

}  // namespace

TEST(WindowedRun, RunsWithoutHeadlessGoToTheWindowWithTheirStartScene) {
    testing_support::TempApp temp;
    const fs::path scenes = fs::path(temp.path("assets")) / "scenes";
    fs::create_directories(scenes);
    for (const char* name : {"SplashScreen", "MainMenu"}) std::ofstream(scenes / (std::string(name) + ".json")) << R"({"objects": []})";
    // SplashScreen is listed first, and the run without --scene is expected to start there.
    std::ofstream(scenes / "build.json") << R"({ "scenes": ["SplashScreen", "MainMenu"] })";
    const std::string assets = temp.path("assets");
    const std::string data = temp.path("data");

    g_seen = {};
    EXPECT_EQ(busbot::runCommandLine({"--assets", assets, "--data-dir", data, "--frames", "5", "--screenshot", "s.png"},
                                     &fakeWindow),
              7);
    EXPECT_EQ(g_seen.calls, 1);
    EXPECT_EQ(g_seen.scene, "SplashScreen");
    EXPECT_EQ(g_seen.buildSize, 2u);
    EXPECT_TRUE(g_seen.options.framesGiven);
    EXPECT_EQ(g_seen.options.frames, 5);
    EXPECT_EQ(g_seen.options.screenshot, "s.png");
    EXPECT_FALSE(g_seen.headless);  // links open for real in a window
    EXPECT_EQ(engine::assetsRoot(), assets);  // sounds come from the same assets folder

    EXPECT_EQ(busbot::runCommandLine({"--assets", assets, "--data-dir", data, "--scene", "MainMenu"}, &fakeWindow), 7);
    EXPECT_EQ(g_seen.scene, "MainMenu");
    // Each window run overwrites the stored options, so this reads the second run, which had no
    // --frames.
    EXPECT_FALSE(g_seen.options.framesGiven);

    // A scene that is not in the build never opens the window.
    {
        engine::LogCapture log;
        EXPECT_EQ(busbot::runCommandLine({"--assets", assets, "--data-dir", data, "--scene", "Nowhere"}, &fakeWindow),
                  busbot::kExitStart);
        EXPECT_TRUE(log.has(engine::LogLevel::Error, "Scene 'Nowhere' is not in the build"));
    }
    // Headless runs and questions never do either.
    EXPECT_EQ(busbot::runCommandLine({"--headless", "--assets", assets, "--data-dir", data, "--frames", "1"}, &fakeWindow),
              busbot::kExitOk);
    EXPECT_EQ(busbot::runCommandLine({"--has-player"}, &fakeWindow), busbot::kExitOk);
    // Still 2, from the two window runs: the unknown scene, the headless run and the question
    // added none.
    EXPECT_EQ(g_seen.calls, 2);
    // The assets root outlives the runs above, so it is set back for tests that follow in the same
    // process.
    engine::setAssetsRoot(testing_support::sourceDir() + "/assets");
}

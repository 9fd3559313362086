/*
 * Runs scenes from JSON files written by the tests, first within the test process and then through
 * the built program. The first test needs RunProbe, which is registered only in this test binary,
 * so it calls runCommandLine directly. The second uses scenes without components of their own, so
 * the separate program can load them, and it reads the result from the exit code and the log on
 * stderr.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Runner.h"
#include "platform/App.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "app/ProgramRun.h"
#include "support/TempApp.h"

namespace fs = std::filesystem;
using engine::LogLevel;

namespace {

// Counts its updates and quits the game after `QuitAfter` of them (0: never).
class RunProbe : public engine::Component {
    ENGINE_COMPONENT(RunProbe)
public:
    int QuitAfter = 0;
    // Ties the member to the key of the same name under "fields" in a scene file, which is how
    // kProbeScene sets it to 4.
    void describe(engine::FieldVisitor& v) override { FIELD(v, QuitAfter); }
    void awake() override { engine::Log::info("RunProbe awake on \"" + name() + "\""); }
    void update() override {
        ++updates;
        // The count starts at 1 by the time it is compared, so a QuitAfter of 0 never matches.
        if (updates == QuitAfter) engine::app().quit();
    }
    int updates = 0;
};

}  // namespace

// Lets a scene file create the component by its type name; kProbeScene could not load without it.
ENGINE_REGISTER_COMPONENT(RunProbe)

namespace {

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

const char* kProbeScene = R"({ "objects": [
    { "id": "probe", "name": "Probe", "components": [ { "type": "RunProbe", "fields": { "QuitAfter": 4 } } ] }
] })";

const char* kPlainScene = R"({ "objects": [
    { "id": "cam", "name": "Main Camera", "transform": { "position": [0, 2, -5] } }
] })";

// The misspelt key is the point of this scene: an unknown member must be refused, not skipped.
const char* kBrokenScene = R"({ "objects": [
    { "id": "cam", "name": "Main Camera", "transform": { "positon": [0, 2, -5] } }
] })";

}  // namespace

TEST(SceneRun, RunsTheFirstSceneFileOfTheBuild) {
    testing_support::TempApp temp;
    const fs::path assets = temp.path("assets");
    // Listing Start before Other makes it the scene to run. By file name Other would come first,
    // and it has no probe to log or quit.
    writeText(assets / "scenes" / "build.json", R"({"scenes": ["Start", "Other"]})");
    writeText(assets / "scenes" / "Start.json", kProbeScene);
    writeText(assets / "scenes" / "Other.json", kPlainScene);
    engine::LogCapture log;
    EXPECT_EQ(busbot::runCommandLine({"--headless", "--assets", assets.string(), "--data-dir", temp.path("data"),
                                      "--frames", "100"}),
              busbot::kExitOk)
        << log.dump();
    EXPECT_TRUE(log.has(LogLevel::Info, "RunProbe awake on \"Probe\"")) << log.dump();
    // The fourth update quits the game, so 4 of the 100 frames run and the line ends with the
    // reason.
    EXPECT_TRUE(log.has(LogLevel::Info, "Headless run finished after 4 frames in scene 'Start' (the game quit)"))
        << log.dump();
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0) << log.dump();
}

TEST(SceneRun, TheProgramRunsAGoodSceneFileAndRefusesABrokenOne) {
    testing_support::TempApp temp;
    writeText(temp.path("Plain.json"), kPlainScene);
    writeText(temp.path("Broken.json"), kBrokenScene);
    // The assets folder does not exist, so the scene can come only from --scene-file.
    const std::vector<std::string> common{"--headless", "--assets", temp.path("no-assets"), "--data-dir",
                                          temp.path("data"), "--frames", "3"};
    auto with = [&](const std::string& file) {
        std::vector<std::string> args = common;
        args.insert(args.end(), {"--scene-file", file});
        return args;
    };

    const auto good = testing_support::runBusbot(with(temp.path("Plain.json")), temp.path(""));
    EXPECT_EQ(good.exitCode, 0) << good.err;
    EXPECT_NE(good.err.find("[info] Headless run finished after 3 frames in scene 'Plain'\n"), std::string::npos)
        << good.err;
    EXPECT_EQ(good.err.find("[error]"), std::string::npos) << good.err;

    const auto bad = testing_support::runBusbot(with(temp.path("Broken.json")), temp.path(""));
    // The plain number is used because it is what a caller of the program sees.
    EXPECT_EQ(bad.exitCode, 2) << bad.err;
    // One error line, naming the file and the member that is wrong; no frame ran.
    const std::size_t first = bad.err.find("[error] ");
    ASSERT_NE(first, std::string::npos) << bad.err;
    // Searching from just past the first match finds a second error line, if there is one.
    EXPECT_EQ(bad.err.find("[error] ", first + 1), std::string::npos) << bad.err;
    // Cuts out the error line up to its newline, so the two checks below can't be met by text
    // elsewhere in the log.
    const std::string line = bad.err.substr(first, bad.err.find('\n', first) - first);
    EXPECT_NE(line.find(temp.path("Broken.json")), std::string::npos) << line;
    EXPECT_NE(line.find("positon"), std::string::npos) << line;
    EXPECT_EQ(bad.err.find("Headless run finished"), std::string::npos) << bad.err;
}

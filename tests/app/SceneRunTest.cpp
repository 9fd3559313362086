#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

#include "app/Runner.h"
#include "platform/App.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "support/TempApp.h"

extern char** environ;

namespace fs = std::filesystem;
using engine::LogLevel;

namespace {

// Counts its updates and quits the game after `QuitAfter` of them (0: never).
class RunProbe : public engine::Component {
    ENGINE_COMPONENT(RunProbe)
public:
    int QuitAfter = 0;
    void describe(engine::FieldVisitor& v) override { FIELD(v, QuitAfter); }
    void awake() override { engine::Log::info("RunProbe awake on \"" + name() + "\""); }
    void update() override {
        ++updates;
        if (updates == QuitAfter) engine::app().quit();
    }
    int updates = 0;
};

}  // namespace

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

const char* kBrokenScene = R"({ "objects": [
    { "id": "cam", "name": "Main Camera", "transform": { "positon": [0, 2, -5] } }
] })";

struct Outcome {
    int code = -1;
    std::string err;
};

// Runs the built busbot program, stderr into a file; no shell involved.
Outcome runBusbot(const std::vector<std::string>& args, const std::string& errFile) {
    std::vector<std::string> all{BUSBOT_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    Outcome out;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return out;
    int status = 0;
    waitpid(pid, &status, 0);
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream s;
    s << in.rdbuf();
    out.err = s.str();
    return out;
}

}  // namespace

TEST(SceneRun, RunsTheFirstSceneFileOfTheBuild) {
    testing_support::TempApp temp;
    const fs::path assets = temp.path("assets");
    writeText(assets / "scenes" / "build.json", R"({"scenes": ["Start", "Other"]})");
    writeText(assets / "scenes" / "Start.json", kProbeScene);
    writeText(assets / "scenes" / "Other.json", kPlainScene);
    engine::LogCapture log;
    EXPECT_EQ(busbot::runCommandLine({"--headless", "--assets", assets.string(), "--data-dir", temp.path("data"),
                                      "--frames", "100"}),
              busbot::kExitOk)
        << log.dump();
    EXPECT_TRUE(log.has(LogLevel::Info, "RunProbe awake on \"Probe\"")) << log.dump();
    EXPECT_TRUE(log.has(LogLevel::Info, "Headless run finished after 4 frames in scene 'Start' (the game quit)"))
        << log.dump();
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0) << log.dump();
}

TEST(SceneRun, TheProgramRunsAGoodSceneFileAndRefusesABrokenOne) {
    testing_support::TempApp temp;
    writeText(temp.path("Plain.json"), kPlainScene);
    writeText(temp.path("Broken.json"), kBrokenScene);
    const std::vector<std::string> common{"--headless", "--assets", temp.path("no-assets"), "--data-dir",
                                          temp.path("data"), "--frames", "3"};
    auto with = [&](const std::string& file) {
        std::vector<std::string> args = common;
        args.insert(args.end(), {"--scene-file", file});
        return args;
    };

    const Outcome good = runBusbot(with(temp.path("Plain.json")), temp.path("good.err"));
    EXPECT_EQ(good.code, 0) << good.err;
    EXPECT_NE(good.err.find("[info] Headless run finished after 3 frames in scene 'Plain'\n"), std::string::npos)
        << good.err;
    EXPECT_EQ(good.err.find("[error]"), std::string::npos) << good.err;

    const Outcome bad = runBusbot(with(temp.path("Broken.json")), temp.path("bad.err"));
    EXPECT_EQ(bad.code, 2) << bad.err;
    // One error line, naming the file and the member that is wrong; no frame ran.
    const std::size_t first = bad.err.find("[error] ");
    ASSERT_NE(first, std::string::npos) << bad.err;
    EXPECT_EQ(bad.err.find("[error] ", first + 1), std::string::npos) << bad.err;
    const std::string line = bad.err.substr(first, bad.err.find('\n', first) - first);
    EXPECT_NE(line.find(temp.path("Broken.json")), std::string::npos) << line;
    EXPECT_NE(line.find("positon"), std::string::npos) << line;
    EXPECT_EQ(bad.err.find("Headless run finished"), std::string::npos) << bad.err;
}

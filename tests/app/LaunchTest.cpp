#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "support/TestSupport.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs busbot with `args`, its output and log in files of `dir`.
Outcome busbot(const std::vector<std::string>& args, const fs::path& dir) {
    std::vector<std::string> all{BUSBOT_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outPath = (dir / "stdout.txt").string();
    const std::string errPath = (dir / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Outcome run;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readAll(outPath);
    run.err = readAll(errPath);
    return run;
}

int countLines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

TEST(Launch, FromTheSplashScreenToTheMainMenuWithANewSaveFile) {
    const fs::path dir = testing_support::makeTempDir("busbot-launch");
    const fs::path data = dir / "data";
    const std::string savePath = (data / "SavedGame.json").string();

    const Outcome first = busbot({"--headless", "--frames", "300", "--data-dir", data.string()}, dir);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.err.find("[info] Headless run: scene 'SplashScreen', 300 frames\n"), std::string::npos) << first.err;
    EXPECT_NE(first.err.find("[info] New Game Creation Successful --> " + savePath + "\n"), std::string::npos) << first.err;
    EXPECT_NE(first.err.find("[info] Headless run finished after 300 frames in scene 'MainMenu'\n"), std::string::npos)
        << first.err;
    EXPECT_EQ(first.err.find("[error]"), std::string::npos) << first.err;

    ASSERT_TRUE(fs::exists(savePath));
    const auto save = nlohmann::json::parse(readAll(savePath));
    EXPECT_EQ(save["Level"], 1);
    EXPECT_EQ(save["Notified"], true) << "the menu scheduled the reminders";
    EXPECT_EQ(save["hashOfSaveData"].get<std::string>().size(), 64u);

    const Outcome listed = busbot({"--notifications", "--data-dir", data.string()}, dir);
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(countLines(listed.out), 6) << listed.out;

    // A second launch finds the save and schedules nothing more.
    const Outcome second = busbot({"--headless", "--frames", "300", "--data-dir", data.string()}, dir);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.err.find("[info] Game Load Successful --> " + savePath + "\n"), std::string::npos) << second.err;
    EXPECT_EQ(second.err.find("New Game Creation Successful"), std::string::npos) << second.err;
    EXPECT_EQ(countLines(busbot({"--notifications", "--data-dir", data.string()}, dir).out), 6);

    std::error_code ec;
    fs::remove_all(dir, ec);
}

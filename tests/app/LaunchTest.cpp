/*
 * Runs the busbot binary as a separate process against one fresh data folder and judges it by exit
 * code, log text and the save file it leaves. The order of runs matters: the first headless launch
 * creates the save and the reminders, the listing reads the reminders back, and the second launch
 * has to find both in place. State passes between the runs only through files in that folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/ProgramRun.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using Outcome = testing_support::ProgramRun;

Outcome busbot(const std::vector<std::string>& args, const fs::path& dir) {
    return testing_support::runBusbot(args, dir);
}

// Counts newline characters, so empty text gives 0 and text after the last newline does not count.
int countLines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

TEST(Launch, FromTheSplashScreenToTheMainMenuWithANewSaveFile) {
    const fs::path dir = testing_support::makeTempDir("busbot-launch");
    // A subfolder of its own, so the stdout.txt and stderr.txt that runBusbot writes into dir stay
    // apart from the program's data.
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
    const auto save = nlohmann::json::parse(testing_support::readWholeFile(savePath));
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
    // Six again and not twelve, which is what a second round of scheduling would give.
    EXPECT_EQ(countLines(busbot({"--notifications", "--data-dir", data.string()}, dir).out), 6);

    std::error_code ec;
    fs::remove_all(dir, ec);
}

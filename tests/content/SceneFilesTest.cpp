/*
 * Guards the content scenes from two sides: whether they load and run, and whether they still
 * match the script that writes them. The two parameterised tests take each name in kContentScenes,
 * one driving a ContentScenes engine directly, the other going through the command-line runner
 * with a data directory of its own. The last test runs the script into a temporary folder and
 * compares the results with assets/scenes, so it needs python3 on the path and the source tree at
 * hand.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Runner.h"
#include "content/ContentFixture.h"
#include "platform/SceneFile.h"

using namespace engine;
using content_test::ContentScenes;

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line endings untouched, which a byte-for-byte comparison needs. A file that
// cannot be opened reads as an empty string, so the caller checks for existence first.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every content scene loads without a refusal and runs its first frames without an error.
class ContentSceneLoads : public ::testing::TestWithParam<const char*> {};

TEST_P(ContentSceneLoads, LoadsAndRunsCleanly) {
    ContentScenes c;
    try {
        c.eng.loadSceneNow(GetParam());
    } catch (const SceneFileError& e) {
        FAIL() << e.what();
    }
    EXPECT_EQ(c.eng.activeSceneName(), GetParam());
    c.run(120);
    EXPECT_EQ(c.log.countLevel(LogLevel::Error), 0) << c.log.dump();
    EXPECT_EQ(c.eng.activeSceneName(), GetParam()) << "nothing moves on by itself";
}

// `busbot --headless --scene <name> --frames 600` runs each content scene to its end.
TEST_P(ContentSceneLoads, RunsHeadlessForSixHundredFrames) {
    testing_support::FreshSession session;
    LogCapture log;
    const std::string name = GetParam();
    EXPECT_EQ(busbot::runCommandLine({"--headless", "--scene", name, "--frames", "600", "--data-dir", session.dir(),
                                      "--seed", "1", "--log-level", "info"}),
              busbot::kExitOk);
    EXPECT_TRUE(log.has(LogLevel::Info, "Headless run finished after 600 frames in scene '" + name + "'")) << log.dump();
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0) << log.dump();
}

INSTANTIATE_TEST_SUITE_P(Scenes, ContentSceneLoads, ::testing::ValuesIn(content_test::kContentScenes),
                         [](const auto& info) { return std::string(info.param); });

// The committed scene files are the authoring script's output, byte for byte.
TEST(ContentSceneFiles, AreWhatTheAuthoringScriptWrites) {
    const fs::path source = testing_support::sourceDir();
    const fs::path out = testing_support::makeTempDir("busbot-scenes");
    const std::string command = "python3 \"" + (source / "tools" / "make_scenes.py").string() + "\" --out \"" +
                                out.string() + "\"";
    // A failed script could leave the folder empty or half written, and the comparison below would
    // then mean nothing.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::size_t written = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        ++written;
        const fs::path committed = source / "assets" / "scenes" / entry.path().filename();
        ASSERT_TRUE(fs::exists(committed)) << entry.path().filename() << " is written but not committed";
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole scene files, as
        // EXPECT_EQ would.
        EXPECT_TRUE(readFile(entry.path()) == readFile(committed))
            << committed << " differs from what tools/make_scenes.py writes: run the script and commit the result";
    }
    // The loop walks the script's output only, so a scene it left out would go unnoticed there;
    // the count catches it.
    EXPECT_EQ(written, std::size(content_test::kContentScenes));
    fs::remove_all(out);
}

}  // namespace

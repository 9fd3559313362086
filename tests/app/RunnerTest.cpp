/*
 * Tests the runner inside the test process, from picking the start scene to the exit code, and the
 * build list that decides which scenes exist and in what order. Small scenes built in code hold a
 * component that counts its updates, so the frames that ran can be compared with the engine's own
 * count and clock. Log captures show what a failed start reported. The BuildScenes tests work on
 * real files in a temporary assets folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/BuildScenes.h"
#include "app/Runner.h"
#include "platform/App.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneFile.h"
#include "support/TempApp.h"

namespace fs = std::filesystem;
using engine::app;
using engine::LogLevel;

namespace {

class FrameCounter : public engine::Component {
    ENGINE_COMPONENT(FrameCounter)
public:
    void update() override {
        ++updates;
        // The count is at least 1 here, so the default quitAt of -1 never matches.
        if (updates == quitAt) app().quit();
    }
    int updates = 0;
    int quitAt = -1;
};

// Set when a counting scene is built, and points at a component owned by that scene's engine. Read
// it only while that engine is alive.
FrameCounter* g_counter = nullptr;

void addCountingScene(engine::Engine& eng, const std::string& name, int quitAt = -1) {
    // Captures quitAt by value, because the builder runs later, when the scene loads and this
    // function has returned.
    eng.addScene(name, [quitAt](engine::Engine& e) {
        g_counter = e.create("Counter")->addComponent<FrameCounter>();
        g_counter->quitAt = quitAt;
    });
}

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
}

busbot::RunOptions framesOf(int n) {
    busbot::RunOptions o;
    o.headless = true;
    o.frames = n;
    return o;
}

}  // namespace

TEST(Runner, RunsTheFramesOfTheStartScene) {
    testing_support::TempApp temp;
    struct Case {
        std::string start;   // empty: the first scene of the build
        int frames;
        int quitAt;
        std::string expectedScene;
        int expectedFrames;
    };
    // In the last case the fifth update asks to quit: that frame is still finished and counted, so
    // 100 requested frames end as 5. With 0 frames the scene is still loaded, which is why the
    // scene name and the counter can be checked.
    const Case cases[] = {
        {"", 30, -1, "First", 30},
        {"Second", 3, -1, "Second", 3},
        {"", 0, -1, "First", 0},
        {"First", 100, 5, "First", 5},  // the game quits: the run ends after that frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedScene + " " + std::to_string(c.frames));
        // The app object is shared by the whole process, so each case starts by resetting it.
        app().reset();
        engine::LogCapture log;
        engine::Engine eng;
        addCountingScene(eng, "First", c.quitAt);
        addCountingScene(eng, "Second", c.quitAt);
        EXPECT_EQ(busbot::runHeadless(framesOf(c.frames), eng, c.start), busbot::kExitOk) << log.dump();
        EXPECT_EQ(eng.activeSceneName(), c.expectedScene);
        EXPECT_EQ(g_counter->updates, c.expectedFrames);
        EXPECT_EQ(eng.frameCount(), static_cast<std::uint64_t>(c.expectedFrames));
        // Each frame advances the clock by a fixed 1/60 s: 30 frames give 0.5 s, however long the
        // run really took.
        EXPECT_NEAR(eng.time(), c.expectedFrames / 60.0, 1e-4);
        EXPECT_EQ(log.countLevel(LogLevel::Error), 0) << log.dump();
    }
}

TEST(Runner, StartFailuresExitWithTwoAndOneMessage) {
    testing_support::TempApp temp;
    struct Case {
        const char* what;
        std::function<void(engine::Engine&)> build;
        std::string start;
        std::string error;
    };
    const Case cases[] = {
        {"empty build", [](engine::Engine&) {}, "",
         "No scene to run: the build has no scenes (add them under assets/scenes/) and none was named"},
        {"unknown scene", [](engine::Engine& e) { addCountingScene(e, "First"); }, "Nope",
         "Scene 'Nope' is not in the build"},
        {"refused scene",
         [](engine::Engine& e) {
             // Creates an object before it throws, so that the check for an empty engine has
             // something to catch.
             e.addScene("Bad", [](engine::Engine& b) {
                 b.create("Half built");
                 throw engine::SceneFileError("Bad.json: object \"Bus\": field \"Speed\": expected a number");
             });
         },
         "Bad", "Bad.json: object \"Bus\": field \"Speed\": expected a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        engine::Engine eng;
        c.build(eng);
        // Ten frames are asked for and none may run, since the start fails first.
        EXPECT_EQ(busbot::runHeadless(framesOf(10), eng, c.start), busbot::kExitStart);
        EXPECT_EQ(log.countLevel(LogLevel::Error), 1) << log.dump();
        EXPECT_TRUE(log.has(LogLevel::Error, c.error)) << log.dump();
        EXPECT_EQ(eng.objectCount(), 0u);  // nothing of a refused scene is left
        EXPECT_EQ(eng.frameCount(), 0u);
    }
}

TEST(Runner, CommandLineExitCodes) {
    testing_support::TempApp temp;
    const fs::path assets = temp.path("assets");
    // Not even valid JSON, so reading it fails whether it comes from the build or from
    // --scene-file.
    writeText(assets / "scenes" / "Broken.json", "{ this is not a scene");
    const std::string data = temp.path("data");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string errorPart;  // in the one error line, if any
    };
    // The first rows are settled by the command line alone. The rest reach scene loading: an
    // assets folder that does not exist gives a build with no scenes, which fails by itself but
    // leaves room for --scene-file to name one.
    const Case cases[] = {
        {{"--headless", "--frames", "x"}, busbot::kExitStart, ""},
        {{"--bogus"}, busbot::kExitStart, ""},
        {{"--frames", "3"}, busbot::kExitStart, ""},  // no window yet
        {{"--help"}, busbot::kExitOk, ""},
        {{"--has-player"}, busbot::kExitFailed, ""},
        {{"--headless", "--assets", temp.path("nothing"), "--data-dir", data}, busbot::kExitStart, "No scene to run"},
        {{"--headless", "--assets", assets.string(), "--data-dir", data}, busbot::kExitStart, "Broken.json"},
        {{"--headless", "--assets", temp.path("nothing"), "--data-dir", data, "--scene-file",
          (assets / "scenes" / "Broken.json").string()},
         busbot::kExitStart, "Broken.json"},
        {{"--headless", "--assets", temp.path("nothing"), "--data-dir", data, "--scene-file", temp.path("none.json")},
         busbot::kExitStart, "none.json: no such scene file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        engine::LogCapture log;
        EXPECT_EQ(busbot::runCommandLine(c.args), c.code) << log.dump();
        if (!c.errorPart.empty()) {
            EXPECT_EQ(log.countLevel(LogLevel::Error), 1) << log.dump();
            // Together with the count above, this means the single error line is the one with the
            // expected text.
            EXPECT_EQ(log.countContaining(LogLevel::Error, c.errorPart), 1) << log.dump();
        }
    }
}

TEST(Runner, OptionsConfigureTheApp) {
    testing_support::TempApp temp;
    engine::LogCapture log;
    busbot::RunOptions o;
    o.headless = true;
    o.dataDir = temp.path("given");
    o.seed = 99;
    o.platform = "Android";
    o.applicationIdentifier = "com.example.bus";
    o.logLevel = LogLevel::Warning;
    busbot::configureApp(o);
    // Reads each setting back from the shared app object, which is where configureApp puts them.
    EXPECT_EQ(app().dataDir(), temp.path("given"));
    EXPECT_EQ(app().randomSeed(), 99u);
    EXPECT_EQ(app().platform(), "Android");
    EXPECT_EQ(app().applicationIdentifier(), "com.example.bus");
    EXPECT_TRUE(app().headless());
    engine::Log::info("dropped");
    engine::Log::warning("kept");
    // With the level at Warning the info line is dropped and one line is left. The capture was
    // open during configureApp as well, so a line logged there would break this count.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.has(LogLevel::Warning, "kept"));
}

TEST(BuildScenes, OrderComesFromBuildListElseFileNames) {
    testing_support::TempApp temp;
    const fs::path assets = temp.path("assets");
    const fs::path scenes = assets / "scenes";
    auto names = [](const std::vector<busbot::BuildScene>& list) {
        std::vector<std::string> out;
        for (const auto& s : list) out.push_back(s.name);
        return out;
    };
    // A missing folder means an empty build, not an error.
    EXPECT_TRUE(busbot::buildScenes(assets.string()).empty());  // no scenes folder

    writeText(scenes / "MainMenu.json", "{}");
    writeText(scenes / "GamePlay.json", "{}");
    writeText(scenes / "SplashScreen.json", "{}");
    writeText(scenes / "readme.txt", "not a scene");
    auto list = busbot::buildScenes(assets.string());
    // The files were written in another order (MainMenu first), so this shows that the names are
    // sorted. The .json ending is cut from each name, and readme.txt is not taken for a scene.
    EXPECT_EQ(names(list), (std::vector<std::string>{"GamePlay", "MainMenu", "SplashScreen"}));
    EXPECT_EQ(list[1].file, (scenes / "MainMenu.json").string());

    writeText(scenes / "build.json", R"({"scenes": ["SplashScreen", "MainMenu"]})");
    list = busbot::buildScenes(assets.string());
    // The list now decides both order and membership: GamePlay.json is still in the folder but is
    // left out.
    EXPECT_EQ(names(list), (std::vector<std::string>{"SplashScreen", "MainMenu"}));

    // A scene file from the command line takes the place of the build scene of its name.
    EXPECT_EQ(busbot::useSceneFile(list, "/elsewhere/MainMenu.json"), "MainMenu");
    // The list is changed in place: the entry keeps its position and only its file is replaced.
    EXPECT_EQ(list[1].file, "/elsewhere/MainMenu.json");
    // No entry has this name, so one is added at the end. The returned name is the file name
    // without its ending.
    EXPECT_EQ(busbot::useSceneFile(list, "/elsewhere/Test.json"), "Test");
    EXPECT_EQ(names(list), (std::vector<std::string>{"SplashScreen", "MainMenu", "Test"}));
}

TEST(BuildScenes, BrokenBuildListIsRefused) {
    struct Case {
        std::string list;
        std::string errorPart;
    };
    const Case cases[] = {
        {"[\"SplashScreen\"", "not valid JSON"},
        {"[\"SplashScreen\"]", "needs a \"scenes\" list"},
        {R"({"scenes": "SplashScreen"})", "needs a \"scenes\" list"},
        {R"({"scenes": ["SplashScreen", 3]})", "every entry of \"scenes\" must be a scene name"},
        {R"({"scenes": ["Missing"]})", "scene \"Missing\" has no file"},
        {R"({"scenes": ["../SplashScreen"]})", "\"../SplashScreen\" is not a scene name"},
        {R"({"scenes": ["SplashScreen.json\u0000"]})", R"("SplashScreen.json\u0000" is not a scene name)"},
        {R"({"scenes": ["SplashScreen", "SplashScreen"]})", "scene \"SplashScreen\" is listed twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // A new folder for each case, so one case's build.json can't affect the next.
        testing_support::TempApp temp;
        const fs::path assets = temp.path("assets");
        writeText(assets / "scenes" / "SplashScreen.json", "{}");
        writeText(assets / "scenes" / "build.json", c.list);
        try {
            busbot::buildScenes(assets.string());
            // Reached only if nothing was thrown. An exception of another type is not caught here,
            // and GoogleTest reports it as a failure.
            ADD_FAILURE() << "accepted";
        } catch (const busbot::BuildListError& e) {
            EXPECT_NE(std::string(e.what()).find(c.errorPart), std::string::npos) << e.what();
            // The message must also name the file at fault.
            EXPECT_NE(std::string(e.what()).find("build.json"), std::string::npos) << e.what();
        }
    }
}

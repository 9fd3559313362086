/*
 * Tests the application object: its data folder, whole-file operations, link opening, settings,
 * random numbers and integer preferences. The object returned by app() is shared by the whole
 * process, so the tests hold a TempApp, which gives them a data folder of their own to work in.
 * Paths given as plain names land in that folder, and preferences live there too as a JSON file.
 * Several tests therefore check the same result twice, once through app() and once by looking at
 * the disk directly. Warnings and errors are counted through a LogCapture, which has to exist
 * before the call that logs.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <thread>

#include "platform/App.h"
#include "platform/Log.h"
#include "support/TempApp.h"

namespace fs = std::filesystem;
using engine::app;
using engine::LogLevel;

namespace {

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A file that cannot be opened reads as an empty string, the same as an empty file, so a caller
// can rely on this only when it expects some content.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied into a string because the pointer from getenv may stop being valid
    // once setenv changes the variable. A null value means unset, which is not the same as setting
    // it to an empty string.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; a string literal does.
    const char* name_;
    // Stays empty if the variable did not exist before, which tells the destructor to unset it
    // rather than leave it set to nothing.
    std::optional<std::string> old_;
};

}  // namespace

TEST(DataFolder, DefaultFolderComesFromXdgThenHome) {
    struct Case {
        // Null stands for a variable that is not set, so that case can be told apart from one that
        // is set but empty.
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/xdg", "/home/p", "/xdg/busbot"},
        {nullptr, "/home/p", "/home/p/.local/share/busbot"},
        {"", "/home/p", "/home/p/.local/share/busbot"},
        {"relative/data", "/home/p", "/home/p/.local/share/busbot"},  // XDG ignores relative paths
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::defaultDataDir(c.xdg, c.home), c.expected) << (c.xdg ? c.xdg : "(unset)");
    // Without HOME the account's home folder is used.
    const std::string fallback = engine::defaultDataDir(nullptr, nullptr);
    // The result depends on the account running the test, so just the ending can be checked, and
    // an empty result is accepted too.
    EXPECT_TRUE(fallback.empty() || fallback.ends_with("/.local/share/busbot")) << fallback;
}

TEST(DataFolder, ExplicitFolderWinsOverEnvironmentAndIsCreatedOnFirstUse) {
    testing_support::TempApp temp;
    const std::string xdg = temp.path("xdg");
    // Points the default at a place inside the temporary folder, so the second half of the test
    // does not create anything in the user's real data folder.
    ScopedEnv env("XDG_DATA_HOME", xdg.c_str());

    const std::string explicitDir = temp.path("given/deeper");
    app().setDataDir(explicitDir);
    // Setting the folder merely records it. The dataDir() call on the next line creates it,
    // including the missing parent "given".
    EXPECT_FALSE(fs::exists(explicitDir));
    EXPECT_EQ(app().dataDir(), explicitDir);
    EXPECT_TRUE(fs::is_directory(explicitDir));

    // An empty string drops the explicit choice, so the environment decides again and the "busbot"
    // folder is made under the XDG path.
    app().setDataDir("");
    EXPECT_EQ(app().dataDir(), xdg + "/busbot");
    EXPECT_TRUE(fs::is_directory(xdg + "/busbot"));
}

TEST(DataFolder, UncreatableFolderIsOneErrorAndFileOperationsFail) {
    testing_support::TempApp temp;
    // A regular file stands where a parent folder is needed, so creating "plain/sub" must fail.
    writeText(temp.path("plain"), "x");
    engine::LogCapture log;
    app().setDataDir(temp.path("plain/sub"));
    std::string why;
    // Both writes fail, yet the log may hold a single error: the failure is reported once for the
    // folder, not once for each operation.
    EXPECT_FALSE(app().writeFile("a.json", "{}", &why));
    EXPECT_FALSE(app().writeFile("b.json", "{}"));
    EXPECT_EQ(log.countContaining(LogLevel::Error, "Could not create the data folder"), 1) << log.dump();
}

TEST(Files, WholeFileOperationsOnNamesAndFullPaths) {
    testing_support::TempApp temp;
    // Lies apart from the data folder to show that a full path is used as it stands. It is not
    // part of temp, so the test removes it itself at the end.
    const std::string outside = testing_support::makeTempDir("busbot-outside");
    // The length is given because the text has a zero byte in it; without the 5 the string would
    // end after "a".
    const std::string binary("a\0b\nc", 5);
    struct Case {
        std::string name;     // as given to the app
        std::string onDisk;   // where it must land
    };
    const Case cases[] = {
        {"SavedGame.json", temp.path("SavedGame.json")},
        {"sub/notes.txt", temp.path("sub/notes.txt")},
        {outside + "/full.json", outside + "/full.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(app().fileExists(c.name));
        EXPECT_FALSE(app().readFile(c.name).has_value());
        // The first content is 22 bytes and the second 5, so a write that failed to replace the
        // whole file would leave an old tail behind and the comparison with the disk would fail.
        ASSERT_TRUE(app().writeFile(c.name, "a longer first content"));
        ASSERT_TRUE(app().writeFile(c.name, binary));
        EXPECT_TRUE(app().fileExists(c.name));
        EXPECT_EQ(readText(c.onDisk), binary);
        // The "?" makes a failed read show up as a plain mismatch instead of an exception.
        EXPECT_EQ(app().readFile(c.name).value_or("?"), binary);
        EXPECT_TRUE(app().deleteFile(c.name));
        EXPECT_FALSE(app().fileExists(c.name));
        // Deleting a second time reports false, since the file is already gone.
        EXPECT_FALSE(app().deleteFile(c.name));
    }
    // No temporary files are left behind by the writes.
    for (const auto& e : fs::recursive_directory_iterator(temp.dir()))
        EXPECT_TRUE(e.is_directory()) << e.path();
    fs::remove_all(outside);
}

TEST(Files, FolderIsNotAFile) {
    testing_support::TempApp temp;
    fs::create_directory(temp.path("folder"));
    std::string why;
    // All three operations treat a folder as if there were no such file, and the failed read must
    // also say why. The last check makes sure the refused delete left the folder in place.
    EXPECT_FALSE(app().fileExists("folder"));
    EXPECT_FALSE(app().readFile("folder", &why).has_value());
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(app().deleteFile("folder"));
    EXPECT_TRUE(fs::is_directory(temp.path("folder")));
}

TEST(Quit, QuitIsAFlagUntilReset) {
    testing_support::TempApp temp;
    EXPECT_FALSE(app().quitRequested());
    app().quit();
    EXPECT_TRUE(app().quitRequested());
    app().reset();
    EXPECT_FALSE(app().quitRequested());
}

TEST(Links, RefusedWithoutSchemeOrWithLeadingDash) {
    testing_support::TempApp temp;
    struct Case {
        std::string url;
        std::string refusal;  // empty: opened
    };
    const Case cases[] = {
        {"https://example.com/busbot?a=1&b=2", ""},
        {"market://details?id=com.busbot.game", ""},
        {"mailto:team@example.com", ""},
        {"x-custom+v1.2:thing", ""},
        {"example.com/page", "it has no scheme"},
        {"", "it has no scheme"},
        {"://example.com", "it has no scheme"},
        {"1http://example.com", "it has no scheme"},
        {"/usr/share/doc", "it has no scheme"},
        {" https://example.com", "it has no scheme"},
        {"-e https://example.com", "it starts with '-'"},
        {"--help", "it starts with '-'"},
    };
    // Gathers the accepted links over all cases, because app() keeps its list through the loop and
    // is compared with it once at the end, order included.
    std::vector<std::string> expectedOpened;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        engine::LogCapture log;
        EXPECT_EQ(engine::linkRefusal(c.url), c.refusal);
        const bool opened = app().openLink(c.url);
        EXPECT_EQ(opened, c.refusal.empty());
        if (opened) {
            expectedOpened.push_back(c.url);
            EXPECT_TRUE(log.has(LogLevel::Info, "Open link: " + c.url)) << log.dump();
            EXPECT_EQ(log.countLevel(LogLevel::Warning), 0);
        } else {
            EXPECT_TRUE(log.has(LogLevel::Warning, "Refused to open link \"" + c.url + "\": " + c.refusal))
                << log.dump();
        }
    }
    EXPECT_EQ(app().openedLinks(), expectedOpened);
    EXPECT_EQ(app().runningOpeners(), 0u);  // headless: nothing was started
}

// The opener is a real program: it must get the link as its one argument, untouched by any shell,
// and be reaped once it ends.
class RealOpener : public ::testing::Test {
protected:
    // The script writes two lines, the number of arguments and the first argument, and then exits
    // with OPENER_EXIT or 0 if that is unset. It needs the execute permission to be started, and
    // headless mode has to be off, as otherwise openLink starts no program.
    void SetUp() override {
        script_ = temp_.path("opener.sh");
        writeText(script_, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + temp_.path("args.txt") +
                               "\"\nexit \"${OPENER_EXIT:-0}\"\n");
        fs::permissions(script_, fs::perms::owner_all);
        app().setHeadless(false);
        app().setLinkOpener(script_);
    }
    // Polls every 5 milliseconds without blocking, so an opener that hangs makes the test fail at
    // the limit instead of stopping it for good. The running count goes down through reapOpeners,
    // so looping on the count alone would not be enough.
    void reapWithin(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (app().runningOpeners() > 0 && std::chrono::steady_clock::now() < end) {
            app().reapOpeners();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Members are built before SetUp runs, which needs this folder for the script.
    testing_support::TempApp temp_;
    std::string script_;
};

TEST_F(RealOpener, LinkIsOneArgumentAndTheChildIsReaped) {
    // The space, semicolon, "$(id)" and backquotes would all mean something to a shell: it would
    // split the link and run touch. The test expects an argument count of 1, the link unchanged,
    // and no "pwned" file.
    const std::string url = "https://example.com/a b;touch " + temp_.path("pwned") + "?q=$(id)&r=`id`";
    engine::LogCapture log;
    ASSERT_TRUE(app().openLink(url));
    reapWithin(std::chrono::seconds(10));
    EXPECT_EQ(app().runningOpeners(), 0u);
    EXPECT_EQ(readText(temp_.path("args.txt")), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(temp_.path("pwned")));
    EXPECT_EQ(app().openedLinks(), std::vector<std::string>{url});
    EXPECT_EQ(log.countLevel(LogLevel::Warning), 0) << log.dump();
    // No zombie is left: this process has no child at all any more.
    errno = 0;
    // Asking for any child gives -1 with ECHILD only if none exists; a child still running would
    // give 0 instead.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(RealOpener, FailingOrMissingOpenerIsAWarning) {
    engine::LogCapture log;
    // The child inherits this variable and exits with 3. Starting it still succeeds, so openLink
    // returns true; the warning can come only when the exit status is collected, which is why the
    // wait precedes the check.
    setenv("OPENER_EXIT", "3", 1);
    ASSERT_TRUE(app().openLink("https://example.com/x"));
    app().waitForOpeners();
    unsetenv("OPENER_EXIT");
    EXPECT_TRUE(log.has(LogLevel::Warning,
                        "Could not open link \"https://example.com/x\": " + script_ + " exited with status 3"))
        << log.dump();

    // This program cannot be started at all, so the failure is known at once: openLink returns
    // false and the link is not added to the opened list.
    app().setLinkOpener("busbot-no-such-opener");
    EXPECT_FALSE(app().openLink("https://example.com/y"));
    EXPECT_EQ(log.countContaining(LogLevel::Warning, "Could not open link \"https://example.com/y\": "
                                                     "busbot-no-such-opener"),
              1)
        << log.dump();
    EXPECT_EQ(app().openedLinks(), std::vector<std::string>{"https://example.com/x"});
}

TEST(Settings, PlatformAndIdentifierHaveDefaultsAndCanBeSet) {
    testing_support::TempApp temp;
    EXPECT_EQ(app().platform(), "Linux");
    EXPECT_EQ(app().applicationIdentifier(), "com.busbot.game");
    app().setPlatform("Android");
    app().setApplicationIdentifier("com.example.other");
    EXPECT_EQ(app().platform(), "Android");
    EXPECT_EQ(app().applicationIdentifier(), "com.example.other");
    // Puts both values back to their defaults, which matters because the same object serves the
    // other tests.
    app().reset();
    EXPECT_EQ(app().platform(), "Linux");
    EXPECT_EQ(app().applicationIdentifier(), "com.busbot.game");
}

TEST(Random, SeededSequencesRepeatAndStayInRange) {
    testing_support::TempApp temp;
    struct Range {
        int min, max;
    };
    // The upper end is excluded, so {7, 8} can give nothing but 7. The range from INT_MIN to
    // INT_MAX has a width of 4294967295, which does not fit in an int, and the last one sits right
    // at the upper limit.
    const Range ranges[] = {{0, 3}, {-5, 5}, {7, 8}, {INT_MIN, INT_MAX}, {INT_MAX - 1, INT_MAX}};
    // Seeds again and then takes 200 numbers from each range in table order, 1000 in all. The
    // range check further down walks the result with k in the same order.
    auto draw = [&](std::uint64_t seed) {
        app().seedRandom(seed);
        std::vector<int> out;
        for (const Range& r : ranges)
            for (int i = 0; i < 200; ++i) out.push_back(app().randomRange(r.min, r.max));
        return out;
    };
    const std::vector<int> a = draw(42);
    EXPECT_EQ(draw(42), a);
    // This is the last seeding, which is why randomSeed() must report 43 next.
    EXPECT_NE(draw(43), a);
    EXPECT_EQ(app().randomSeed(), 43u);

    std::size_t k = 0;
    for (const Range& r : ranges)
        for (int i = 0; i < 200; ++i, ++k) {
            EXPECT_GE(a[k], r.min);
            EXPECT_LT(a[k], r.max);
        }
    // Every value of a small range turns up, in roughly equal shares.
    app().seedRandom(7);
    // With 3000 draws over three values about 1000 of each are expected. The spread is about 26,
    // so a margin of 150 is wide, and the fixed seed makes the counts repeatable.
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i) ++counts[app().randomRange(0, 3)];
    for (int c : counts) EXPECT_NEAR(c, 1000, 150);
    // An empty range gives its lower end.
    EXPECT_EQ(app().randomRange(4, 4), 4);
    // A maximum below the minimum counts as empty as well and gives the first argument.
    EXPECT_EQ(app().randomRange(4, 1), 4);
}

TEST(Preferences, RoundTripThroughTheFile) {
    testing_support::TempApp temp;
    engine::LogCapture log;
    auto& prefs = app().preferences();
    EXPECT_EQ(prefs.getInt("GDPR", 0), 0);
    EXPECT_EQ(prefs.getInt("GDPR", 5), 5);
    EXPECT_FALSE(prefs.hasKey("GDPR"));
    EXPECT_FALSE(fs::exists(temp.path("preferences.json")));  // reading writes nothing

    // There is no save call: the file is read right after these lines and must already hold all
    // three values, in the order they were set and not sorted by name.
    prefs.setInt("GDPR", 1);
    prefs.setInt("Volume", -20);
    prefs.setInt("Big", INT_MAX);
    EXPECT_EQ(readText(temp.path("preferences.json")),
              "{\n    \"GDPR\": 1,\n    \"Volume\": -20,\n    \"Big\": 2147483647\n}\n");

    // Drops the values held in memory. Without it the reads below could be answered from there and
    // would prove nothing about the file.
    prefs.unload();  // as a new launch would
    EXPECT_TRUE(prefs.hasKey("GDPR"));
    EXPECT_EQ(prefs.getInt("GDPR", 0), 1);
    EXPECT_EQ(prefs.getInt("Volume", 0), -20);
    EXPECT_EQ(prefs.getInt("Big", 0), INT_MAX);

    // A deletion must reach the file by itself too, since the unload that follows throws the
    // memory copy away.
    prefs.deleteKey("Volume");
    prefs.unload();
    EXPECT_FALSE(prefs.hasKey("Volume"));
    EXPECT_EQ(prefs.getInt("GDPR", 0), 1);

    prefs.deleteAll();
    prefs.unload();
    EXPECT_FALSE(prefs.hasKey("GDPR"));
    EXPECT_EQ(log.countLevel(LogLevel::Warning), 0) << log.dump();
}

TEST(Preferences, BadFileGivesDefaultsAndOneWarning) {
    struct Case {
        std::string content;
        std::string warningPart;
    };
    // The last case is a whole number in JSON but equals 2 to the power 32, too big for an int.
    // Cut down to 32 bits it would become 0, so the later read with a default of 3 is what shows
    // that it was really ignored.
    const Case cases[] = {
        {"{\"GDPR\": 1", "is not a JSON object; using defaults"},
        {"", "is not a JSON object; using defaults"},
        {"[1, 2]", "is not a JSON object; using defaults"},
        {"\x89PNG\r\n\x1a\n", "is not a JSON object; using defaults"},
        {"{\"GDPR\": \"1\", \"Other\": 2.5}", "ignored values that are not integers: \"GDPR\", \"Other\""},
        {"{\"GDPR\": 4294967296}", "ignored values that are not integers: \"GDPR\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        testing_support::TempApp temp;
        // The file and the log capture must both be in place before the first getInt, which loads
        // the preferences and logs the warning. The reads after it must not add another.
        writeText(temp.path("preferences.json"), c.content);
        engine::LogCapture log;
        auto& prefs = app().preferences();
        EXPECT_EQ(prefs.getInt("GDPR", 0), 0);
        EXPECT_FALSE(prefs.hasKey("GDPR"));
        EXPECT_EQ(prefs.getInt("GDPR", 3), 3);
        EXPECT_EQ(log.countLevel(LogLevel::Warning), 1) << log.dump();
        EXPECT_EQ(log.countContaining(LogLevel::Warning, c.warningPart), 1) << log.dump();
        // The next change writes a good file again.
        prefs.setInt("GDPR", 1);
        prefs.unload();
        EXPECT_EQ(prefs.getInt("GDPR", 0), 1);
        // Still the one warning from the first load, so the rewritten file was read back without
        // complaint.
        EXPECT_EQ(log.countLevel(LogLevel::Warning), 1) << log.dump();
    }
}

TEST(Preferences, GoodValuesBesideBadOnesAreKept) {
    testing_support::TempApp temp;
    // The text value is dropped with a warning, but it must not take the valid integer next to it
    // along.
    writeText(temp.path("preferences.json"), "{\"GDPR\": 1, \"Name\": \"bus\"}");
    engine::LogCapture log;
    EXPECT_EQ(app().preferences().getInt("GDPR", 0), 1);
    EXPECT_EQ(log.countLevel(LogLevel::Warning), 1) << log.dump();
}

TEST(Preferences, UnreadableFileGivesDefaultsAndOneWarning) {
    testing_support::TempApp temp;
    // A folder under that name exists yet cannot be read as a file. This works for any user,
    // whereas a file without read permission would still open for root.
    fs::create_directory(temp.path("preferences.json"));
    engine::LogCapture log;
    EXPECT_EQ(app().preferences().getInt("GDPR", 7), 7);
    EXPECT_EQ(app().preferences().getInt("GDPR", 7), 7);
    EXPECT_EQ(log.countContaining(LogLevel::Warning, "Could not read preferences file"), 1) << log.dump();
}

TEST(Preferences, NewDataFolderMeansItsOwnFile) {
    testing_support::TempApp temp;
    app().preferences().setInt("GDPR", 1);
    // Changing the folder is enough to switch preferences, with no unload needed. Going back must
    // find the 1 again, from the first folder's file.
    app().setDataDir(temp.path("other"));
    EXPECT_EQ(app().preferences().getInt("GDPR", 0), 0);
    app().setDataDir(temp.dir());
    EXPECT_EQ(app().preferences().getInt("GDPR", 0), 1);
}

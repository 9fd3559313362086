/*
 * Feeds argument lists straight to parseOptions, with no program name in front, and checks the
 * options or the error that come back. One table holds lines that must parse, each with its own
 * check function; the other pairs each refused line with its exact message.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

using busbot::parseOptions;
using engine::LogLevel;

TEST(Options, GoodCommandLines) {
    struct Case {
        std::vector<std::string> args;
        std::function<void(const busbot::RunOptions&)> check;
    };
    const Case cases[] = {
        {{}, [](const auto& o) {
             // The empty command line pins the defaults.
             EXPECT_FALSE(o.headless);
             EXPECT_EQ(o.frames, 600);
             // framesGiven tells a typed --frames from the default, which the value 600 alone
             // could not.
             EXPECT_FALSE(o.framesGiven);
             EXPECT_TRUE(o.screenshot.empty());
             EXPECT_TRUE(o.scene.empty() && o.sceneFile.empty() && o.dataDir.empty());
             EXPECT_FALSE(o.seed.has_value());
             EXPECT_EQ(o.logLevel, LogLevel::Info);
         }},
        {{"--headless", "--scene", "MainMenu", "--frames", "30", "--data-dir", "/tmp/d", "--seed", "18446744073709551615",
          "--log-level", "warning", "--platform", "Android", "--app-id", "com.x.y", "--assets", "/a"},
         [](const auto& o) {
             EXPECT_TRUE(o.headless);
             EXPECT_EQ(o.scene, "MainMenu");
             EXPECT_EQ(o.frames, 30);
             EXPECT_EQ(o.dataDir, "/tmp/d");
             // This is 2^64 - 1, the largest unsigned 64-bit value, so a parser that went through
             // a signed type would fail here.
             EXPECT_EQ(o.seed, 18446744073709551615ull);
             EXPECT_EQ(o.logLevel, LogLevel::Warning);
             EXPECT_EQ(o.platform, "Android");
             EXPECT_EQ(o.applicationIdentifier, "com.x.y");
             EXPECT_EQ(o.assetsDir, "/a");
         }},
        {{"--scene-file=scenes/a b.json", "--frames=0", "--log-level=error", "--headless", "--headless"},
         [](const auto& o) {
             // With the '=' form, what follows the sign is the value, including the space.
             EXPECT_EQ(o.sceneFile, "scenes/a b.json");
             // Zero is a valid frame count, so it must not be mistaken for a missing value.
             EXPECT_EQ(o.frames, 0);
             EXPECT_EQ(o.logLevel, LogLevel::Error);
             // Giving a flag twice is accepted. For one that takes a value the last wins, as the 5
             // then 7 case below shows.
             EXPECT_TRUE(o.headless);
         }},
        {{"--frames", "5", "--frames", "7"}, [](const auto& o) { EXPECT_EQ(o.frames, 7); }},
        {{"--frames=120", "--screenshot", "/tmp/shot.png"},
         [](const auto& o) {
             EXPECT_TRUE(o.framesGiven);
             EXPECT_EQ(o.screenshot, "/tmp/shot.png");
         }},
        {{"-h"}, [](const auto& o) { EXPECT_TRUE(o.help); }},
        {{"--has-player"}, [](const auto& o) { EXPECT_TRUE(o.hasPlayer); }},
    };
    for (const Case& c : cases) {
        const auto r = parseOptions(c.args);
        // Stops at the first line that fails to parse, since its options would not be worth
        // checking.
        ASSERT_TRUE(r.ok()) << r.error;
        c.check(r.options);
    }
}

TEST(Options, BadCommandLines) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // A missing value is noticed even when another flag follows: in "--scene --frames 3" the word
    // --frames is not taken as the scene. By contrast "-1" is taken as the value of --frames and
    // then refused by range. 99999999999 is beyond 2147483647, the largest 32-bit int, and has to
    // be refused, not wrapped.
    const Case cases[] = {
        {{"--fly"}, "unknown flag '--fly'"},
        {{"-x"}, "unknown flag '-x'"},
        {{"MainMenu"}, "unexpected argument 'MainMenu'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--scene", "--frames", "3"}, "--scene needs a value"},
        {{"--scene="}, "--scene needs a value"},
        {{"--frames", "ten"}, "--frames: 'ten' is not a whole number of frames (0 or more)"},
        {{"--frames", "-1"}, "--frames: '-1' is not a whole number of frames (0 or more)"},
        {{"--frames", "5x"}, "--frames: '5x' is not a whole number of frames (0 or more)"},
        {{"--frames", "99999999999"}, "--frames: '99999999999' is not a whole number of frames (0 or more)"},
        {{"--seed", "-3"}, "--seed: '-3' is not a whole number (0 or more)"},
        {{"--log-level", "debug"}, "--log-level: 'debug' is not one of info, warning, error"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--scene", "A", "--scene-file", "b.json"}, "give --scene or --scene-file, not both"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot needs the window; leave out --headless"},
        {{"--screenshot"}, "--screenshot needs a value"},
    };
    for (const Case& c : cases) {
        const auto r = parseOptions(c.args);
        // Compares the whole message, so a change of wording in the parser must be made here too.
        // The front() call needs a non-empty argument list.
        EXPECT_EQ(r.error, c.error) << c.args.front();
    }
}

/*
 * Tests three level components: one types a level's text under a driver portrait, one shows
 * tutorial messages in turn, and one places a copy of an object at a spawn point. Each test starts
 * from a fresh session, sets the level or task count in GameManager where it matters, builds its
 * objects in an Engine and steps 0.02 s frames. The helper structs build the scene and report
 * which portrait or message is visible.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/App.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/UI.h"
#include "screens/GameTutorial.h"
#include "screens/Levelone.h"
#include "screens/SessionFixture.h"
#include "screens/TypeWriter.h"
#include "session/GameManager.h"

using namespace engine;
using game::GameManager;
using game::GameTutorial;
using game::TypeWriter;

namespace {

struct Briefing {
    Text* label = nullptr;
    TypeWriter* writer = nullptr;
    std::vector<SceneObject*> portraits;

    void build(Engine& e, int portraitCount, float letterPause) {
        for (int i = 0; i < portraitCount; ++i) {
            portraits.push_back(e.create("Driver" + std::to_string(i)));
            portraits.back()->setActive(false);
        }
        SceneObject* box = e.create("Briefing");
        // The object stays inactive while its fields are filled, so the component first runs, on
        // activation, with its settings complete.
        box->setActive(false);
        label = box->addComponent<Text>();
        // Placeholder that must vanish: the cases with an empty text pass only if the writer
        // clears the label.
        label->text = "authored text";
        writer = box->addComponent<TypeWriter>();
        writer->letterPause = letterPause;
        for (SceneObject* p : portraits) writer->Driverpic.push_back(p);
        box->setActive(true);
    }
    int shownPortrait() const {
        for (std::size_t i = 0; i < portraits.size(); ++i)
            if (portraits[i]->activeSelf()) return static_cast<int>(i);
        return -1;
    }
};

struct BriefingCase {
    int level;
    int portrait;  // -1: none
    const char* text;
};

class LevelBriefing : public ::testing::TestWithParam<BriefingCase> {};

TEST_P(LevelBriefing, TypesTheLevelsTextUnderItsDriver) {
    const BriefingCase& c = GetParam();
    testing_support::FreshSession session;
    // GameManager::Instance() is shared by the tests, so the level is set after the session
    // fixture and before the writer starts.
    GameManager::Instance().CurrentLevel = c.level;
    Engine eng;
    Briefing b;
    b.build(eng, 3, 0.0f);
    eng.frame(0.02f);
    EXPECT_EQ(b.shownPortrait(), c.portrait);
    const std::string text = c.text;
    // With no pause a letter takes two frames (the frame, then the zero wait); a few to spare.
    for (std::size_t i = 0; i < 2 * text.size() + 4; ++i) eng.frame(0.02f);
    EXPECT_EQ(b.label->text, text);
}

// The levels sit around the changes of driver: 6 still has the first, 7 already the second, and 17
// and 18 have the third. 0, 19 and -3 have no briefing and expect no portrait and an empty label.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelBriefing,
    ::testing::Values(
        BriefingCase{1, 0, "I Will Pick students From The BusStop And Drop Students at School In time"},
        BriefingCase{6, 0, "Pick The Students From The Schools And Drop them Back At Their Destination"},
        BriefingCase{7, 1, " I Will Pick Employees From The BusStop And Drop employees at Office In time"},
        BriefingCase{8, 1, "I Will Pick You From The Office And Drop Back At The BusStop "},
        BriefingCase{17, 2,
                     "PickUp the Passengers From The BusStops And Leave them At Their Point of Destination In Time And "
                     "Again PickUp Other Passengers From The Busstops And Drop them At Thier place In Time"},
        BriefingCase{18, 2, "Pick The Passengers From Their Place And Drop them Back At The BusStop"},
        BriefingCase{0, -1, ""}, BriefingCase{19, -1, ""}, BriefingCase{-3, -1, ""}));

TEST(LevelBriefing, TypesOneLetterPerFrameAndPauseAndHoldsWhileFrozen) {
    testing_support::FreshSession session;
    GameManager::Instance().CurrentLevel = 14;
    Engine eng;
    Briefing b;
    b.build(eng, 3, 0.05f);
    eng.frame(0.02f);  // start: label cleared, first letter typed
    EXPECT_EQ(b.label->text, "I");
    // Each further letter needs one frame plus 0.05 s: with 0.02 s frames, a letter every 4 frames.
    for (int i = 0; i < 40; ++i) eng.frame(0.02f);
    // The first letter plus 40 / 4 = 10 more makes 11 characters, "I Will Pick".
    EXPECT_EQ(b.label->text, std::string("I Will Pick You From The BusStop").substr(0, 11));
    // At scale 0 no game time passes, so the pause before the next letter can't run out.
    eng.setTimeScale(0.0f);
    for (int i = 0; i < 100; ++i) eng.frame(0.02f);
    EXPECT_EQ(b.label->text.size(), 11u) << "a frozen game types nothing";
    eng.setTimeScale(1.0f);
    for (int i = 0; i < 4; ++i) eng.frame(0.02f);
    EXPECT_EQ(b.label->text.size(), 12u);
}

TEST(LevelBriefing, AShortPortraitListStillTypesTheText) {
    testing_support::FreshSession session;
    // Level 13 calls for the third portrait, index 2, but only two exist: none is shown, and the
    // text must still be typed without an error.
    GameManager::Instance().CurrentLevel = 13;
    LogCapture log;
    Engine eng;
    Briefing b;
    b.build(eng, 2, 0.0f);
    // The text has 82 characters at two frames each, so about 164 of these frames are needed.
    for (int i = 0; i < 200; ++i) eng.frame(0.02f);
    EXPECT_EQ(b.shownPortrait(), -1);
    EXPECT_EQ(b.label->text, "I Will Pick Passengers From The BusStop And Drop Them at Their destination In time");
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0) << log.dump();
}

struct Tutorial {
    GameTutorial* tutorial = nullptr;
    SceneObject* panel = nullptr;
    std::vector<SceneObject*> messages;

    void build(Engine& e, int count) {
        panel = e.create("MsgPanel");
        panel->setActive(false);
        SceneObject* holder = e.create("Tutorial");
        holder->setActive(false);
        tutorial = holder->addComponent<GameTutorial>();
        tutorial->MsgPanel = panel;
        for (int i = 0; i < count; ++i) {
            messages.push_back(e.create("Message" + std::to_string(i + 1)));
            messages.back()->setActive(false);
            tutorial->Instruction.push_back(messages.back());
        }
        holder->setActive(true);
    }
    // Index of the message on show, -1 for none.
    int showing() const {
        // Turns to -2 when more than one message is visible. No expected index matches that, so
        // overlapping messages fail the test.
        int shown = -1;
        for (std::size_t i = 0; i < messages.size(); ++i)
            if (messages[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
        return shown;
    }
};

TEST(GameTutorial, MessagesGoInOrderAndTheLastCountsAsOneTask) {
    testing_support::FreshSession session;
    GameManager::Instance().Objectives = 2;
    Engine eng;
    Tutorial t;
    t.build(eng, 3);
    eng.frame(0.02f);
    auto run = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) eng.frame(0.02f);
    };

    struct Step {
        // Counts from 1, while showing counts from 0: dismissing 2 closes the message at index 1.
        int dismiss;      // 0: none, only time passes
        float wait;       // seconds after it
        int showing;      // message index on show afterwards
        bool panel;
        int objectives;
    };
    // Each row carries on from the one before. Dismissing 1 and waiting 2.9 s leaves the screen
    // empty; 0.2 s more passes the 3 s mark and brings up index 1. Objectives drop from 2 to 1
    // about 3 s after the third message is dismissed, and the 10 s row shows that they don't drop
    // again.
    const Step steps[] = {
        {0, 0.0f, 0, true, 2},
        {2, 0.0f, 0, true, 2},    // out of order: ignored
        {1, 0.0f, -1, false, 2},  // dismissed
        {1, 2.9f, -1, false, 2},  // a second press does nothing; the next waits 3 s
        {0, 0.2f, 1, true, 2},
        {2, 3.1f, 2, true, 2},
        {3, 2.9f, -1, false, 2},
        {0, 0.2f, -1, false, 1},  // 3 s after the last message: one task
        {0, 10.0f, -1, false, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("dismiss " + std::to_string(s.dismiss) + " then wait " + std::to_string(s.wait));
        if (s.dismiss) {
            ASSERT_TRUE(t.tutorial->callAction("ShowInstruction", ActionArg::ofInt(s.dismiss)));
        }
        run(s.wait);
        EXPECT_EQ(t.showing(), s.showing);
        EXPECT_EQ(t.panel->activeSelf(), s.panel);
        EXPECT_EQ(GameManager::Instance().Objectives, s.objectives);
    }
}

TEST(GameTutorial, DismissingRestoresNormalTime) {
    testing_support::FreshSession session;
    Engine eng;
    Tutorial t;
    t.build(eng, 2);
    eng.frame(0.02f);
    eng.setTimeScale(0.0f);
    // No frame runs after the call, so time has to be restored within it.
    t.tutorial->ShowInstruction(1);
    EXPECT_FLOAT_EQ(eng.timeScale(), 1.0f);
}

// One point and one object leave the draw a single outcome, so the exact placement can be checked.
TEST(Levelone, PlacesACopyOfOneObjectAtOneSpawnPoint) {
    testing_support::FreshSession session;
    Engine eng;
    SceneObject* point = eng.create("Spawn");
    point->transform().setPosition({4.0f, 0.5f, -2.0f});
    point->transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    SceneObject* crate = eng.create("Crate");
    SceneObject* holder = eng.create("Placer");
    holder->setActive(false);
    auto* placer = holder->addComponent<game::Levelone>();
    placer->spawnpointstart.push_back(point);
    placer->spawnobj.push_back(crate);
    holder->setActive(true);
    eng.frame(0.02f);
    ASSERT_NE(placer->placed(), nullptr);
    EXPECT_NE(placer->placed(), crate);
    EXPECT_EQ(placer->placed()->name(), "Crate(Clone)");
    const glm::vec3 p = placer->placed()->transform().position();
    EXPECT_NEAR(p.x, 4.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.5f, 1e-5f);
    EXPECT_NEAR(p.z, -2.0f, 1e-5f);
    EXPECT_NEAR(placer->placed()->transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST(Levelone, DrawsAmongAllSpawnPointsAndObjects) {
    testing_support::FreshSession session;
    std::set<std::pair<std::string, std::string>> seen;
    // Three points and two objects make six pairs. If the draw is even, a given pair is missed in
    // all 60 runs with a chance of (5/6)^60, about 0.00002.
    for (int run = 0; run < 60; ++run) {
        Engine eng;
        std::vector<SceneObject*> points, objects;
        auto* placer = [&] {
            SceneObject* holder = eng.create("Placer");
            holder->setActive(false);
            return holder->addComponent<game::Levelone>();
        }();
        for (int i = 0; i < 3; ++i) {
            SceneObject* p = eng.create("Spawn" + std::to_string(i));
            // The x coordinate doubles as the number of the point and is read back below.
            p->transform().setPosition({static_cast<float>(i), 0.0f, 0.0f});
            placer->spawnpointstart.push_back(p);
        }
        for (const char* name : {"Crate", "Barel"}) placer->spawnobj.push_back(eng.create(name));
        placer->sceneObject().setActive(true);
        eng.frame(0.02f);
        ASSERT_NE(placer->placed(), nullptr);
        // Both names have five letters, so keeping five characters strips the "(Clone)" suffix.
        seen.insert({placer->placed()->name().substr(0, 5), std::to_string(static_cast<int>(placer->placed()->transform().position().x))});
    }
    EXPECT_EQ(seen.size(), 6u) << "every object at every point";
}

}  // namespace

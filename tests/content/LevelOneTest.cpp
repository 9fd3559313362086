// Level 1 of the gameplay scene played through: the tutorial, the engine start, a drive on the
// real raycast vehicle to the Market Street stop, the riders walking over the navigation mesh
// and boarding by contact, on to Harbourview School, the drop-off and the won level.
#include <gtest/gtest.h>

#include <functional>

#include "content/BusPilot.h"
#include "content/ContentFixture.h"
#include "platform/Rigidbody.h"
#include "platform/VehicleController.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "transport/CollisionEnter.h"

using namespace engine;
using content_test::BusPilot;
using content_test::ContentScenes;
using game::GameManager;

namespace {

struct Entry {
    const char* name;
    int sessionStatus;  // 0: the scene started on its own; 1: reached through the selection screens
    int currentPlayer;
    const char* riders;  // the rider templates the bus spawns for that line
};

class LevelOne : public ::testing::TestWithParam<Entry> {
protected:
    ContentScenes c;

    void SetUp() override {
        GameManager::Instance().SessionStatus = GetParam().sessionStatus;
        GameManager::Instance().CurrentPlayer = GetParam().currentPlayer;
        c.eng.loadSceneNow("GamePlay");
        c.run(30);
    }
    // Drives along `route` until `done` holds; false when it does not within `seconds`. Like a
    // player, the driver stops once the bus is held in a bay (the parking gauge is filling).
    bool drive(SceneObject& bus, std::vector<glm::vec2> route, const std::function<bool()>& done, float seconds) {
        BusPilot pilot(c.eng, bus, std::move(route));
        auto* ce = bus.getComponent<game::CollisionEnter>();
        bool parked = false;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            parked = parked || bus.getComponent<Rigidbody>()->isKinematic() || ce->spawn;
            if (parked)
                pilot.stop();
            else
                pilot.steer();
            c.run(1);
            if (done()) {
                pilot.release();
                return true;
            }
        }
        pilot.release();
        return false;
    }
    std::string text(const std::string& name) const {
        SceneObject* o = c.eng.find(name);
        return o ? o->getComponent<Text>()->text : "<" + name + " not shown>";
    }
};

TEST_P(LevelOne, IsPlayedThroughToTheCompletePanel) {
    GameManager& gm = GameManager::Instance();
    SceneObject* bus = c.eng.findWithTag("bus");
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->name(), "SchoolBus") << "level 1 belongs to the school line";
    EXPECT_NEAR(bus->transform().position().x, -35.0f, 0.01f);
    auto* ce = bus->getComponent<game::CollisionEnter>();
    ASSERT_EQ(ce->spawnpassengertwo.size(), 3u);
    for (auto& rider : ce->spawnpassengertwo) EXPECT_EQ(rider->name().rfind(GetParam().riders, 0), 0u) << rider->name();
    EXPECT_EQ(gm.Objectives, 3);
    EXPECT_EQ(text("TimerText"), "02:29");

    // The tutorial is the first objective; the stop appears once its last tip is dismissed.
    EXPECT_EQ(text("InstructionText"), "Read the driving tips and tap OK on each one.");
    EXPECT_EQ(c.shown("Stop: Market Street"), nullptr);
    for (int k = 1; k <= 3; ++k) {
        ASSERT_TRUE(c.press("TutorialOk" + std::to_string(k))) << "tip " << k;
        c.runSeconds(3.1f);
    }
    EXPECT_EQ(gm.Objectives, 2);
    EXPECT_NE(c.shown("Stop: Market Street"), nullptr);
    EXPECT_EQ(text("InstructionText"), "Drive to the Market Street bus stop and park inside the bay: 3 students are waiting.");

    // The engine start frees the bus and hands it to the player.
    ASSERT_TRUE(c.press("SchoolBusControls/EngineButton"));
    c.run(1);
    EXPECT_EQ(c.object("SchoolBusControls/EngineButton"), nullptr);
    EXPECT_FALSE(bus->getComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(bus->getComponent<VehicleController>()->canControl());

    // East along the top street, a wide right turn into the middle avenue, and into the stop's bay.
    const bool boarded = drive(*bus, {{-35, 127}, {-20, 127}, {-12, 126.5f}, {-6, 124.5f}, {-2, 121}, {-0.5f, 116},
                                      {-3, 106}, {-3, 95}},
                               [&] { return gm.Objectives == 1; }, 60.0f);
    ASSERT_TRUE(boarded) << "the pickup was not completed; bus at " << bus->transform().position().x << ", "
                         << bus->transform().position().z;
    EXPECT_EQ(ce->passengers.size(), 3u);
    EXPECT_TRUE(ce->spawnpassengertwo.empty());
    for (auto& rider : ce->passengers) EXPECT_EQ(rider->parent()->name(), "Seat");
    EXPECT_EQ(gm.SPIndex, 1);
    EXPECT_EQ(text("InstructionText"), "Take 3 students to Harbourview School and park inside the bay to let them off.");

    // South over the crossing to the school's bay.
    const bool won = drive(*bus, {{-3, 95}, {-3, 70}, {-3, 55}}, [&] { return gm.Objectives == 0; }, 60.0f);
    ASSERT_TRUE(won) << "bus at " << bus->transform().position().x << ", " << bus->transform().position().z;
    EXPECT_TRUE(ce->passengers.empty());
    EXPECT_EQ(gm.FPIndex, 1);
    c.runSeconds(4.0f);
    EXPECT_NE(c.shown("LevelComplete"), nullptr);
    EXPECT_EQ(c.shown("LevelFailed"), nullptr);
    EXPECT_EQ(c.eng.timeScale(), 0.0f);
    EXPECT_EQ(game::SaveData::Instance->Level, 2) << "the furthest level reached moves on";
    EXPECT_TRUE(c.log.has(LogLevel::Info, "Reward # 0-> 150 Coins")) << "finished with most of the time left";
    EXPECT_TRUE(c.log.has(LogLevel::Info, "Reward # 1-> 3 Other"));
    EXPECT_EQ(c.log.countLevel(LogLevel::Error), 0) << c.log.dump();

    // The next level unlocks level 2 and starts it.
    ASSERT_TRUE(c.press("NextButton"));
    c.run(2);
    EXPECT_EQ(gm.CurrentLevel, 2);
    EXPECT_FALSE(game::SaveData::Instance->Locked[1]);
    EXPECT_EQ(c.eng.timeScale(), 1.0f);
    EXPECT_EQ(text("InstructionText"), "School is out! Pick the students up at the Harbourview School gate.");
}

INSTANTIATE_TEST_SUITE_P(Entries, LevelOne,
                         ::testing::Values(Entry{"StartedDirectly", 0, 1, "Employee"},
                                           Entry{"ThroughTheSelection", 1, 2, "Student"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

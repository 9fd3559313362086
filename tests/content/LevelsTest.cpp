// Every level of the gameplay scene, entered through the selection screens with its own bus
// line, sets up cleanly, and its authored places fit the city: the bus starts on a road, the
// bays lie on the road, the riders stand on walkable ground and can reach their bus, and the
// drop-off points can be walked to from their bays.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "content/ContentFixture.h"
#include "platform/BoxCollider.h"
#include "platform/NavMeshAgent.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "session/GameController.h"
#include "session/GameManager.h"
#include "transport/CollisionEnter.h"

using namespace engine;
using content_test::ContentScenes;
using game::GameManager;

namespace {

const char* busOfLine(int line) { return line == 1 ? "OfficeBus" : line == 2 ? "SchoolBus" : "PassengerBus"; }
const char* riderOfLine(int line) { return line == 1 ? "Employee" : line == 2 ? "Student" : "Passenger"; }

// What lies under a ground point: the first piece of static geometry straight below.
std::string groundUnder(Physics& physics, glm::vec3 at) {
    for (const RaycastHit& hit : physics.raycastAll({at.x, 30.0f, at.z}, {0, -1, 0}, 60.0f, LayerMask::Everything, false))
        if (!hit.rigidbody()) return hit.collider->sceneObject().name();
    return "nothing";
}

// The end of the walk from `from` towards `to` over the navigation mesh.
glm::vec3 walkEnd(const Navigation& nav, glm::vec3 from, glm::vec3 to) {
    std::vector<glm::vec3> corners;
    if (!nav.calculatePath(from, to, corners)) return glm::vec3(1e6f);
    return corners.back();
}

float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

class EveryLevel : public ::testing::TestWithParam<int> {};

TEST_P(EveryLevel, SetsUpOnTheCityWithItsLine) {
    const int n = GetParam();
    const int line = n <= 6 ? 2 : n <= 12 ? 1 : 3;
    ContentScenes c;
    GameManager& gm = GameManager::Instance();
    gm.CurrentLevel = n;
    gm.CurrentPlayer = line;
    gm.SessionStatus = 1;
    c.eng.loadSceneNow("GamePlay");
    c.run(30);
    EXPECT_EQ(c.log.countLevel(LogLevel::Error) + c.log.countLevel(LogLevel::Warning), 0) << c.log.dump();

    auto* gc = c.eng.findWithTag("GameController")->getComponent<game::GameController>();
    ASSERT_EQ(gc->Levels.size(), 18u);
    const game::Level_Data& level = gc->Levels[static_cast<std::size_t>(n - 1)];
    Physics& physics = c.eng.service<Physics>();
    Navigation& nav = c.eng.service<Navigation>();

    // Only this level's content is left, and its own bus stands at its spawn point, on the road.
    for (int k = 1; k <= 18; ++k) EXPECT_EQ(c.shown("Level " + std::to_string(k)) != nullptr, k == n) << k;
    SceneObject* bus = c.eng.findWithTag("bus");
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->name(), busOfLine(line));
    EXPECT_EQ(c.eng.findAllWithTag("bus").size(), 1u);
    EXPECT_LT(glm::length(bus->transform().position() - level.PrimaryPlayer.SpawnPoint->transform().position()), 0.01f);
    auto* ce = bus->getComponent<game::CollisionEnter>();
    for (auto& corner : ce->point) EXPECT_EQ(groundUnder(physics, corner->transform().position()), "Road");

    // The objectives: counted, written, and only the first one's marker shown.
    ASSERT_FALSE(level.Objectives.empty());
    EXPECT_EQ(gm.Objectives, static_cast<int>(level.Objectives.size()));
    for (std::size_t k = 0; k < level.Objectives.size(); ++k) {
        const auto& o = level.Objectives[k];
        EXPECT_FALSE(o.Instruction.empty());
        if (o.FinishPoint) {
            EXPECT_EQ(o.FinishPoint->activeSelf(), k == 0) << "objective " << k;
        }
    }
    EXPECT_EQ(c.shown("Timer") != nullptr, level.isTimeBased);

    // The bays: one stop zone per pickup group and one destination zone per drop-off group, each
    // lying on the road.
    std::vector<SceneObject*> stops, destinations;
    for (const auto& o : level.Objectives) {
        if (!o.FinishPoint) continue;
        if (o.FinishPoint->compareTag("startpoint")) stops.push_back(o.FinishPoint.get());
        if (o.FinishPoint->compareTag("finishpoint")) destinations.push_back(o.FinishPoint.get());
        if (!o.FinishPoint->compareTag("startpoint") && !o.FinishPoint->compareTag("finishpoint")) continue;
        const Bounds b = o.FinishPoint->getComponent<BoxCollider>()->bounds();
        for (glm::vec3 corner : {glm::vec3(b.min.x + 0.2f, 0, b.min.z + 0.2f), glm::vec3(b.max.x - 0.2f, 0, b.min.z + 0.2f),
                                 glm::vec3(b.min.x + 0.2f, 0, b.max.z - 0.2f), glm::vec3(b.max.x - 0.2f, 0, b.max.z - 0.2f)})
            EXPECT_EQ(groundUnder(physics, corner), "Road") << o.FinishPoint->name();
    }
    ASSERT_EQ(stops.size(), level.spawnPoint.size());
    ASSERT_EQ(destinations.size(), level.finishPoint.size());

    // Every rider of the line waits on walkable ground and can walk to its stop's bay.
    std::size_t riders = 0;
    for (const auto& group : level.spawnPoint) riders += static_cast<std::size_t>(group.howMany);
    ASSERT_EQ(ce->spawnpassengertwo.size(), riders);
    std::size_t k = 0;
    for (std::size_t g = 0; g < level.spawnPoint.size(); ++g) {
        const glm::vec3 bay = stops[g]->transform().position();
        for (int j = 0; j < level.spawnPoint[g].howMany; ++j, ++k) {
            SceneObject& rider = *ce->spawnpassengertwo[k];
            EXPECT_EQ(rider.name().rfind(riderOfLine(line), 0), 0u) << rider.name();
            EXPECT_TRUE(rider.getComponent<NavMeshAgent>()->isOnNavMesh()) << rider.name();
            EXPECT_LT(flatDistance(rider.transform().position(), bay), 12.0f) << rider.name() << " waits at its stop";
            EXPECT_LT(flatDistance(walkEnd(nav, rider.transform().position(), bay), bay), 1.0f) << rider.name();
        }
    }
    // Riders who get off can walk from the bay to their final point.
    for (std::size_t g = 0; g < level.finishPoint.size(); ++g) {
        const glm::vec3 bay = destinations[g]->transform().position();
        const glm::vec3 final = level.finishPoint[g].finalPoition->transform().position();
        EXPECT_LT(flatDistance(walkEnd(nav, bay, final), final), 0.6f) << "drop-off " << g;
    }
    // Placed items (road barriers) stand where the level wants them.
    for (const auto& item : level.Items)
        EXPECT_LT(glm::length(item.Item->transform().position() - item.SpawnPoint->transform().position()), 0.01f);
}

// Every level can be won: the bus is put into each bay in turn, the way a player parks there,
// and the riders do the rest (walk to the door and board, get off, walk home).
TEST_P(EveryLevel, IsWonByServingEveryBayInTurn) {
    const int n = GetParam();
    const int line = n <= 6 ? 2 : n <= 12 ? 1 : 3;
    ContentScenes c;
    GameManager& gm = GameManager::Instance();
    gm.CurrentLevel = n;
    gm.CurrentPlayer = line;
    gm.SessionStatus = 1;
    c.eng.loadSceneNow("GamePlay");
    c.run(10);
    auto* gc = c.eng.findWithTag("GameController")->getComponent<game::GameController>();
    const auto objectives = gc->Levels[static_cast<std::size_t>(n - 1)].Objectives;
    SceneObject* bus = c.eng.findWithTag("bus");
    ASSERT_TRUE(c.press(std::string(busOfLine(line)) + "Controls/EngineButton"));
    c.runSeconds(0.5f);

    for (std::size_t k = 0; k < objectives.size(); ++k) {
        const int open = gm.Objectives;
        SceneObject* marker = objectives[k].FinishPoint.get();
        if (!marker) {
            for (int tip = 1; tip <= 3; ++tip) {
                ASSERT_TRUE(c.press("TutorialOk" + std::to_string(tip))) << tip;
                c.runSeconds(3.1f);
            }
        } else if (marker->compareTag("startpoint") || marker->compareTag("finishpoint")) {
            ASSERT_TRUE(marker->activeInHierarchy()) << marker->name() << " is the current objective";
            glm::vec3 at = marker->transform().position();
            at.y = 1.84f;
            bus->transform().setPositionAndRotation(at, marker->transform().rotation());
            bus->getComponent<Rigidbody>()->setVelocity(glm::vec3(0.0f));
        }
        for (int i = 0; i < 30 * 60 && gm.Objectives == open; ++i) c.run(1);
        ASSERT_EQ(gm.Objectives, open - 1) << "objective " << k + 1 << ": " << objectives[k].Instruction;
    }
    c.runSeconds(4.0f);
    EXPECT_NE(c.shown(n == 18 ? "FinalComplete" : "LevelComplete"), nullptr);
    EXPECT_EQ(c.log.countLevel(LogLevel::Error), 0) << c.log.dump();
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::Range(1, 19),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace

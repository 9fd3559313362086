/*
 * Checks the small trigger and collision components that stand apart from the bus: failure zones,
 * goal zones and volumes that remove riders. Each test calls a component's reaction directly with
 * a tagged volume or a rider, then reads the effect from GameManager, the rider, the effects
 * player or the log. Every reaction is also given an object it must ignore, or follows one that
 * was, except in the second goal zone.
 */
#include <glm/geometric.hpp>

#include "platform/Navigation.h"
#include "transport/Colliderpassenger.h"
#include "transport/Gameover.h"
#include "transport/PasengerCollision.h"
#include "transport/Spawning.h"
#include "transport/SpawningTwo.h"
#include "transport/TransportFixture.h"

namespace transport_test {
namespace {

// The gameplay controller's outcome check needs its effects player and countdown sound.
class Zones : public TransportFixture {
protected:
    AudioSource* fx = nullptr;
    // The base set-up comes first because it creates the engine and the controller used below. It
    // also sets the objectives to 100, so the 2 must be written afterwards.
    void SetUp() override {
        TransportFixture::SetUp();
        fx = eng.create("FX_AudioSource")->addComponent<AudioSource>();
        gc->FX_AudioSource = &fx->sceneObject();
        gc->SFX_Elements.LevelFailedSFX.name = "fail";
        gc->SFX_Elements.CountDown = eng.create("CountDownSound");
        gc->Game_Elements.LevelFailed = eng.create("LevelFailed");
        GameManager::Instance().Objectives = 2;
    }
    Collider* volumeTagged(const char* tag) {
        SceneObject* o = eng.create(std::string(tag) + "Volume");
        o->setTag(tag);
        return o->addComponent<BoxCollider>();
    }
};

TEST_F(Zones, RobotThenBusIntoAFailureZoneLosesOnce) {
    LogCapture log;
    auto* pit = eng.create("Pit")->addComponent<game::Gameover>();
    pit->onTriggerEnter(*volumeTagged("Untagged"));
    EXPECT_EQ(GameManager::Instance().GameStatus, "");
    pit->onTriggerEnter(*volumeTagged("Robot"));
    EXPECT_EQ(GameManager::Instance().GameStatus, "Loose");
    // The bus enters after the loss is already declared. The warning shows that this second entry
    // was reported and turned down, and the single "fail" clip shows that it had no further
    // effect.
    pit->onTriggerEnter(*volumeTagged("bus"));
    EXPECT_EQ(fx->history(), std::vector<std::string>{"fail"}) << "one loss sequence";
    EXPECT_EQ(log.count(LogLevel::Warning, "Game loose being called multiple times !"), 1);
}

TEST_F(Zones, GoalZonesSendStayingRidersOnAndReportEveryStep) {
    // The ground must exist before the mesh is built from it, and the mesh before the rider's
    // agent needs a path.
    eng.create("Ground")->addComponent<BoxCollider>()->setSize({40.0f, 0.2f, 40.0f});
    ASSERT_TRUE(eng.service<Navigation>().build());
    SceneObject* obstacle = eng.create("Obstacle");
    obstacle->transform().setPosition({5.0f, 0.0f, 5.0f});
    SceneObject* obstacle2 = eng.create("Obstacle2");
    obstacle2->transform().setPosition({-6.0f, 0.0f, 4.0f});
    auto* one = eng.create("Goal")->addComponent<game::Spawning>();
    auto* two = eng.create("Goal2")->addComponent<game::SpawningTwo>();
    one->Obstacle = obstacle;
    two->Obstacle = obstacle2;
    SceneObject* rider = makeRider("Rider");
    Collider& riderVolume = *rider->getComponent<Collider>();
    auto* agent = rider->getComponent<NavMeshAgent>();
    auto headingFor = [&](SceneObject* goal) {
        // The ground's top is at 0.1 while the goals lie at height 0, so a goal moved onto the
        // mesh is about 0.1 off; 0.3 leaves room for that.
        return glm::distance(agent->destination(), goal->transform().position()) < 0.3f;
    };

    one->onTriggerStay(*volumeTagged("bus"));
    EXPECT_EQ(GameManager::Instance().Objectives, 2);
    EXPECT_FALSE(agent->hasPath());
    one->onTriggerStay(riderVolume);
    EXPECT_EQ(intParam(rider, "Walk"), 1);
    EXPECT_TRUE(headingFor(obstacle));
    EXPECT_EQ(GameManager::Instance().Objectives, 1);
    // The same rider is sent on to a new goal and lowers the count a second time, from 1 to 0, so
    // the count follows the reports and not the number of riders.
    two->onTriggerStay(riderVolume);
    EXPECT_TRUE(headingFor(obstacle2));
    EXPECT_EQ(GameManager::Instance().Objectives, 0);
}

TEST_F(Zones, RiderRemovingVolumesDeactivateRidersOnly) {
    LogCapture log;
    auto* wall = eng.create("Wall")->addComponent<game::Colliderpassenger>();
    auto* fence = eng.create("Fence")->addComponent<game::PasengerCollision>();
    SceneObject* a = makeRider("A");
    SceneObject* b = makeRider("B");
    SceneObject* car = eng.create("Car");
    // One collision record is reused, with only the touching object exchanged. The car comes
    // first, so the log must still be empty of "colider" after both components have seen it.
    Collision hit;
    hit.sceneObject = car;
    wall->onCollisionEnter(hit);
    fence->onCollisionEnter(hit);
    EXPECT_TRUE(car->activeSelf());
    EXPECT_EQ(log.count(LogLevel::Info, "colider"), 0);
    hit.sceneObject = a;
    wall->onCollisionEnter(hit);
    hit.sceneObject = b;
    fence->onCollisionEnter(hit);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    // Two riders were removed but one line was logged, so just one of the two components writes
    // it.
    EXPECT_EQ(log.count(LogLevel::Info, "colider"), 1);
}

}  // namespace
}  // namespace transport_test

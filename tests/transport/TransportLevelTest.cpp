// One level played through the real services: Bullet reports the zones and the riders'
// contacts, Detour walks the riders, the gameplay controller counts the objectives.
#include <gtest/gtest.h>

#include <memory>

#include <glm/geometric.hpp>

#include "platform/Adverts.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/BoxCollider.h"
#include "platform/CapsuleCollider.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/MiniMap.h"
#include "platform/NavMeshAgent.h"
#include "platform/Navigation.h"
#include "platform/Rigidbody.h"
#include "platform/UI.h"
#include "platform/VehicleController.h"
#include "session/AdManager.h"
#include "session/GameController.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "support/TempApp.h"
#include "transport/CollisionEnter.h"

namespace {

using namespace engine;
using game::CollisionEnter;
using game::GameManager;

constexpr float kDt = 1.0f / 60.0f;
// The two 12-long zones cover z from -6 to 6 and from 34 to 46, so the bus is never in both. The
// office door at x = 9 lies outside the destination zone, which ends at x = 3.
const glm::vec3 kStop{0.0f, 1.0f, 0.0f};
const glm::vec3 kDestination{0.0f, 1.0f, 40.0f};
const glm::vec3 kFinal{9.0f, 0.0f, 44.0f};

SceneObject* point(Engine& e, const std::string& name, glm::vec3 at, SceneObject* parent = nullptr) {
    SceneObject* o = e.create(name, parent);
    o->transform().setPosition(at);
    return o;
}

// The box must hold the whole bus. Set down by moveBusTo, its corner markers are at x = ±1.2, y =
// 1.1 and z = ±4 from the zone's middle, within the box's limits of ±3, -1 to 3 and ±6.
SceneObject* zone(Engine& e, const char* tag, glm::vec3 at, SceneObject* parent) {
    SceneObject* z = point(e, std::string(tag) + "Zone", at, parent);
    z->setTag(tag);
    auto* box = z->addComponent<BoxCollider>();
    box->setSize({6.0f, 4.0f, 12.0f});
    box->setIsTrigger(true);
    z->addComponent<MiniMapItem>();
    return z;
}

// A street with a stop and a destination, the office line's bus and three employees waiting.
void buildLevel(Engine& e) {
    // Centred at y = -0.5 and 1 unit thick, the street has its surface at y = 0, the height of the
    // waiting markers and of kFinal. It spans x from -20 to 20 and z from -30 to 60.
    auto* street = point(e, "Street", {0.0f, -0.5f, 15.0f})->addComponent<BoxCollider>();
    street->setSize({40.0f, 1.0f, 90.0f});

    SceneObject* host = e.create("GameController");
    host->setTag("GameController");
    auto* gc = host->addComponent<game::GameController>();
    game::Game_Dialogues& d = gc->Game_Elements;
    SceneObject* canvas = e.create("Canvas");
    // The loop runs over the addresses of nine fields, so each gets a panel of its own, although
    // they share one name.
    for (auto* field : {&d.LevelComplete, &d.FinalComplete, &d.LevelFailed, &d.ReasonObject, &d.GameExit,
                        &d.PauseMenu, &d.HelpScreen, &d.LoadingScreen, &d.Timer})
        *field = e.create("Panel", canvas);
    // The test looks this panel up by name with named(), which would return null if it were still
    // called Panel.
    d.LevelComplete->setName("LevelComplete");
    d.Timer_txt = e.create("Timer_txt", d.Timer.get())->addComponent<Text>();
    d.InstructionText = e.create("InstructionText", canvas)->addComponent<Text>();
    gc->SFX_Elements.LevelCompleteSFX.name = "win";
    gc->GameWinDelay = 8.0f;  // the riders reach the office before the game freezes
    gc->SFX_Elements.CountDown = e.create("CountDownSound");
    e.create("SFXController");
    e.create("MiniMap")->addComponent<MiniMap>();

    // The bus: a raycast-vehicle chassis with corner markers under its floor, a door on its
    // right side, five seats, the gauge and the two cameras.
    SceneObject* bus = e.create("OfficeBus");
    bus->setTag("bus");
    auto* body = bus->addComponent<Rigidbody>();
    body->setMass(4000.0f);
    bus->addComponent<BoxCollider>()->setSize({2.4f, 1.6f, 8.0f});
    bus->addComponent<VehicleController>();
    auto* ce = bus->addComponent<CollisionEnter>();
    // The markers sit exactly on the four lower corners of the 2.4 by 1.6 by 8 chassis box.
    for (glm::vec3 c : {glm::vec3(-1.2f, -0.8f, 4.0f), glm::vec3(1.2f, -0.8f, 4.0f), glm::vec3(1.2f, -0.8f, -4.0f),
                        glm::vec3(-1.2f, -0.8f, -4.0f)}) {
        SceneObject* m = e.create("Corner", bus);
        m->transform().setLocalPosition(c);
        ce->point.emplace_back(m);
    }
    SceneObject* door = e.create("Door", bus);
    // The volume reaches from x = 1.1 to 1.9, so it sticks out 0.7 beyond the chassis side at 1.2
    // and a rider meets it before the bus body. With the bus centre at 1.9 it spans heights 0.6 to
    // 2.0, which overlaps the riders' 1.8-high capsules.
    door->transform().setLocalPosition({1.5f, -0.6f, 2.0f});
    auto* doorVolume = door->addComponent<BoxCollider>();
    doorVolume->setSize({0.8f, 1.4f, 1.2f});
    doorVolume->setIsTrigger(true);
    doorVolume->setEnabled(false);
    ce->gate = door;
    for (int k = 0; k < 5; ++k) {
        SceneObject* s = e.create("Seat" + std::to_string(k), bus);
        s->transform().setLocalPosition({-0.6f, 0.2f, 2.5f - 1.2f * k});
        ce->passengersBusPositions.emplace_back(s);
        ce->passengersRobotPositions.emplace_back(e.create("RobotSeat" + std::to_string(k)));
    }
    ce->Peking2 = e.create("ParkingGauge", canvas)->addComponent<Image>();
    ce->Pcam = e.create("ParkingCamera");
    ce->Pcam->setActive(false);
    ce->Rcam = e.create("DrivingCamera");
    ce->enginebutton = e.create("EngineButton", canvas);
    auto* steps = e.create("Footsteps")->addComponent<AudioSource>();
    steps->clip.name = "footsteps";
    ce->footsteps = steps;
    ce->TotalfillAmount = 1.0f;

    SceneObject* templates = e.create("RiderTemplates");
    // The inactive root keeps the three employees out of the running scene while they serve as
    // templates.
    templates->setActive(false);
    for (int i = 0; i < 3; ++i) {
        SceneObject* r = e.create("Employee" + std::to_string(i), templates);
        r->setTag("passenger");
        auto* capsule = r->addComponent<CapsuleCollider>();
        capsule->setRadius(0.3f);
        capsule->setHeight(1.8f);
        // Half the height of 1.8, so the capsule's foot is at the rider's origin and a rider
        // placed at y = 0 stands on the street.
        capsule->setCenter({0.0f, 0.9f, 0.0f});
        r->addComponent<Rigidbody>();
        auto* agent = r->addComponent<NavMeshAgent>();
        agent->setRadius(0.3f);
        // The farthest marker is about 6.4 units from the door, roughly 3.2 s at this speed, well
        // inside the 15 s the test allows for boarding.
        agent->setSpeed(2.0f);
        auto* anim = r->addComponent<Animator>();
        anim->addParameter("Walk", AnimatorParameterType::Int);
        anim->addParameter("Sit", AnimatorParameterType::Int);
        anim->addLayer("Seated");
        ce->spawnemployee.emplace_back(r);
    }

    game::Player_Attributes player;
    player.PlayerObject = bus;
    player.PlayerControls = e.create("Controls", canvas)->addComponent<CanvasGroup>();
    player.camera = e.create("BusCamera");
    gc->Players.push_back(player);

    // The two objectives are the two halves of the trip, pickup and drop-off. The level object and
    // both markers start inactive, and the test checks that the right marker is switched on at
    // each stage.
    game::Level_Data level;
    level.LevelObject = e.create("Level1");
    level.LevelObject->setActive(false);
    level.PrimaryPlayer.SpawnPoint = point(e, "BusSpawn", {0.0f, 2.0f, -30.0f});
    for (int k = 0; k < 2; ++k) {
        game::Objectives_Info o;
        o.FinishPoint = e.create(k == 0 ? "StopMarker" : "DestinationMarker", level.LevelObject.get());
        o.FinishPoint->setActive(false);
        o.Instruction = k == 0 ? "Pick the employees up" : "Take them to the office";
        level.Objectives.push_back(o);
    }
    // Each zone is a child of its objective's marker, so it can report the bus only while that
    // marker is active. This keeps the destination out of play until the pickup is done.
    zone(e, "startpoint", kStop, level.Objectives[0].FinishPoint.get());
    zone(e, "finishpoint", kDestination, level.Objectives[1].FinishPoint.get());
    game::SP pickup;
    // The number matches the three markers below, the three employee templates and the drop-off's
    // count, so nobody is left over on either side.
    pickup.howMany = 3;
    for (int j = 0; j < 3; ++j)
        pickup.startposition.emplace_back(point(e, "Waiting" + std::to_string(j), {6.5f, 0.0f, -2.0f + 2.0f * j}));
    level.spawnPoint.push_back(pickup);
    game::FP dropoff;
    dropoff.howMany = 3;
    dropoff.finalPoition = point(e, "OfficeDoor", kFinal);
    level.finishPoint.push_back(dropoff);
    // The record is copied into the list, so it must be complete by now; later changes to the
    // local variable would not reach the controller.
    gc->Levels.push_back(level);
}

// The singletons, the advert service and the log level are shared by the whole process, so they
// are set up before a test and put back after it. The destructor's body runs before the members
// go, so the resets happen while the engine and the temporary app still exist.
class TransportLevel : public ::testing::Test {
protected:
    testing_support::TempApp app;
    Engine eng;

    TransportLevel() {
        GameManager::Reset();
        game::SaveData::Reset();
        game::AdManager::Reset();
        AdSdk::install(std::make_unique<ScriptedAdSdk>());
        Log::setMinimumLevel(LogLevel::Warning);  // the gauge traces every frame
    }
    ~TransportLevel() override {
        Log::setMinimumLevel(LogLevel::Info);
        game::AdManager::Reset();
        game::SaveData::Reset();
        GameManager::Reset();
    }

    // Runs frames until `done` holds or `seconds` have passed; returns the seconds taken.
    template <class F>
    float runUntil(F done, float seconds) {
        // The condition is checked before the first frame, so one that already holds returns 0.
        // Running out of time is not an error here, so callers must check the condition again. A
        // condition that never holds turns the call into a plain wait.
        float t = 0.0f;
        while (!done() && t < seconds) {
            eng.frame(kDt);
            t += kDt;
        }
        return t;
    }

    // Any object of that name, active or not.
    SceneObject* named(const std::string& name) const {
        for (SceneObject* o : eng.allObjects())
            if (o->name() == name && !o->destroyPending()) return o;
        // Callers use the result without a null check, so the names they pass must match those
        // given in buildLevel.
        return nullptr;
    }

    void moveBusTo(SceneObject* bus, glm::vec3 stop) {
        // Stopped and settled on its wheels beside the kerb, the way a player parks.
        bus->transform().setPositionAndRotation(stop + glm::vec3(0.0f, 0.9f, 0.0f), glm::quat(1, 0, 0, 0));
        // Both velocities are cleared so that motion gathered before the move does not carry the
        // bus out of the zone.
        bus->getComponent<Rigidbody>()->setVelocity(glm::vec3(0.0f));
        bus->getComponent<Rigidbody>()->setAngularVelocity(glm::vec3(0.0f));
    }
};

// The trip runs in stages that depend on each other: park, board, ride, alight, win. ASSERT guards
// the stages without which the rest means nothing, and the objective count is followed from 2 to 1
// to 0.
TEST_F(TransportLevel, RidersWalkToTheDoorBoardRideAndLeaveAndTheLevelIsWon) {
    LogCapture log;
    Log::setMinimumLevel(LogLevel::Warning);
    eng.addScene("GamePlay", buildLevel);
    // Level and player are chosen before the load, so the controller finds them when the scene
    // starts.
    GameManager::Instance().CurrentLevel = 1;
    GameManager::Instance().CurrentPlayer = 1;
    eng.loadSceneNow("GamePlay");
    // The riders are only inactive templates yet, and the mesh is there as the scene starts.
    ASSERT_NE(eng.findService<Navigation>(), nullptr);
    ASSERT_TRUE(eng.findService<Navigation>()->built());
    eng.frame(kDt);

    SceneObject* bus = eng.find("OfficeBus");
    ASSERT_NE(bus, nullptr) << log.dump();
    auto* ce = bus->getComponent<CollisionEnter>();
    ASSERT_EQ(ce->spawnpassengertwo.size(), 3u);
    // The pointers are kept because the component's own lists change as riders board and leave,
    // while the checks follow the same three people to the end.
    std::vector<SceneObject*> riders;
    for (const auto& r : ce->spawnpassengertwo) riders.push_back(r.get());
    EXPECT_EQ(GameManager::Instance().Objectives, 2);
    EXPECT_TRUE(named("StopMarker")->activeSelf());
    runUntil([] { return false; }, 1.0f);

    // Into the stop: the gauge fills from Bullet's stay reports, then the riders set off.
    moveBusTo(bus, kStop);
    // Up to 5 s are allowed but less than 1 s is expected: a slow gauge fails one check and the
    // trip goes on, while a gauge that never fills ends the test.
    const float parking = runUntil([&] { return ce->spawn; }, 5.0f);
    ASSERT_TRUE(ce->spawn) << log.dump();
    EXPECT_LT(parking, 1.0f);
    // Read only after parking, because the door moves with the bus.
    const glm::vec3 door = eng.find("Door")->transform().position();
    for (SceneObject* r : riders) {
        EXPECT_EQ(r->getComponent<Animator>()->getInteger("Walk"), 1);
        EXPECT_TRUE(r->getComponent<NavMeshAgent>()->hasPath());
        // Only x and z are compared: the door's centre hangs about 1.3 above the street, while the
        // riders' goal lies on the walkable surface.
        EXPECT_LT(glm::distance(glm::vec2(r->getComponent<NavMeshAgent>()->destination().x,
                                          r->getComponent<NavMeshAgent>()->destination().z),
                                glm::vec2(door.x, door.z)),
                  0.5f);
    }

    // They walk over the mesh and board by touching the solid door.
    const glm::vec3 before = riders[2]->transform().position();
    runUntil([&] { return riders[2]->transform().position() != before; }, 1.0f);
    EXPECT_GT(glm::distance(riders[2]->transform().position(), before), 0.0f);
    runUntil([&] { return ce->passengers.size() == 3; }, 15.0f);
    ASSERT_EQ(ce->passengers.size(), 3u) << log.dump();
    // Once the last rider is in, boarding must be closed completely: both flags down, the pickup
    // index moved on, and the stop's marker exchanged for the destination's.
    EXPECT_FALSE(ce->spawn);
    EXPECT_FALSE(ce->sitting);
    EXPECT_EQ(GameManager::Instance().Objectives, 1);
    EXPECT_EQ(GameManager::Instance().SPIndex, 1);
    EXPECT_FALSE(named("StopMarker")->activeSelf());
    EXPECT_TRUE(named("DestinationMarker")->activeSelf());
    // Being children of the bus is what carries the riders along when it is moved to the
    // destination.
    for (SceneObject* r : riders) EXPECT_TRUE(r->isChildOf(bus));
    // The door was solid for boarding and must be a trigger again before the bus drives on.
    EXPECT_TRUE(eng.find("Door")->getComponent<BoxCollider>()->isTrigger());

    // Riders ride along.
    runUntil([] { return false; }, 0.5f);
    moveBusTo(bus, kDestination);
    runUntil([&] { return ce->passengers.empty(); }, 5.0f);
    ASSERT_TRUE(ce->passengers.empty()) << log.dump();
    EXPECT_EQ(GameManager::Instance().Objectives, 0);
    EXPECT_EQ(GameManager::Instance().FPIndex, 1);
    // The last objective is done, yet the status is still blank: the win is not declared in the
    // same moment, which gives the riders time to walk.
    EXPECT_EQ(GameManager::Instance().GameStatus, "");

    // One rider farther than 1.5 from the goal keeps the wait going, so all three must be there at
    // once. The radius leaves room for three people around a single point.
    runUntil([&] {
        for (SceneObject* r : riders)
            if (glm::distance(r->transform().position(), kFinal) > 1.5f) return false;
        return true;
    }, 20.0f);
    for (SceneObject* r : riders) {
        // A rider still attached to the bus would be carried away with it, so each must be back at
        // the scene root.
        EXPECT_EQ(r->parent(), nullptr);
        EXPECT_LT(glm::distance(r->transform().position(), kFinal), 1.5f) << r->name();
    }
    // This wait comes after the riders' walk, because they get no further once the win freezes the
    // game.
    runUntil([&] { return named("LevelComplete")->activeSelf(); }, 10.0f);
    EXPECT_TRUE(named("LevelComplete")->activeSelf());
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0) << log.dump();
}

}  // namespace

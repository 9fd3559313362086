/*
 * Drives the CollisionEnter component by calling its trigger hooks by hand and advancing the
 * engine one frame at a time. Starting the level clones waiting riders into spawnpassengertwo;
 * reports from a stop with the bus parked fill a gauge, the full gauge sends the current group,
 * and contacts then move riders onto seats and into passengers. SPIndex and FPIndex in the shared
 * GameManager select the current pickup and drop-off group and advance as groups finish. Templates
 * and groups have to be added before startLevel, which spawns from them.
 */
#include <algorithm>

#include <glm/gtc/epsilon.hpp>

#include "transport/TransportFixture.h"

namespace transport_test {
namespace {

// ---------------------------------------------------------------- start-up spawning

struct SpawnCase {
    const char* name;
    int line;
    std::vector<int> groups;   // howMany per group
    int markersShort;          // markers fewer than howMany in the last group
    int templateCount;         // distinct templates on every line
    int expectedSpawned;
    int expectedLeft;          // templates left on the chosen line
    bool expectError;
};

class SpawnAtStart : public TransportFixture, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(SpawnAtStart, PutsEveryGroupAtItsStopFromTheLinesTemplates) {
    const SpawnCase& c = GetParam();
    addTemplates(ce->spawnemployee, "Employee", c.templateCount);
    // Spawning takes templates out of the component's list, so the original order is kept here to
    // tell afterwards which template a clone came from.
    std::vector<SceneObject*> children = addTemplates(ce->spawnchilds, "Child", c.templateCount);
    addTemplates(ce->spawnpassengers, "Passenger", c.templateCount);
    for (std::size_t g = 0; g < c.groups.size(); ++g) {
        const bool last = g + 1 == c.groups.size();
        addGroup(c.groups[g], c.groups[g] - (last ? c.markersShort : 0));
    }
    GameManager::Instance().CurrentPlayer = c.line;
    // Both indexes start away from zero, so finding 0 later proves that starting the level resets
    // them.
    GameManager::Instance().SPIndex = 7;
    GameManager::Instance().FPIndex = 3;
    LogCapture log;
    startLevel();

    EXPECT_EQ(GameManager::Instance().SPIndex, 0) << c.name;
    EXPECT_EQ(GameManager::Instance().FPIndex, 0) << c.name;
    EXPECT_TRUE(vehicle->engineRunning());
    EXPECT_EQ(ce->gC.get(), gc);
    ASSERT_EQ(static_cast<int>(ce->spawnpassengertwo.size()), c.expectedSpawned) << c.name;
    EXPECT_EQ(log.countContaining(LogLevel::Error, "Pickup group"), c.expectError ? 1 : 0) << log.dump();
    std::vector<CollisionEnter::ObjectRef>* chosen =
        c.line == 1 ? &ce->spawnemployee : c.line == 2 ? &ce->spawnchilds : c.line == 3 ? &ce->spawnpassengers : nullptr;
    if (chosen) {
        EXPECT_EQ(static_cast<int>(chosen->size()), c.expectedLeft) << c.name;
    }

    if (c.line != 2 || c.expectError) return;
    // Group g's rider j is a clone of template s + j, standing on marker j; the list holds
    // group 0's riders from j = n - 1 down to 0, then group 1's.
    std::size_t next = 0;
    // s is the first template of the current group. With groups of 3 and 2 it is 0 and then 3, so
    // the list holds clones of templates 2, 1, 0, 4, 3, and template 5 is left over.
    int s = 0;
    for (std::size_t g = 0; g < c.groups.size(); ++g) {
        for (int j = c.groups[g] - 1; j >= 0; --j) {
            SceneObject* rider = ce->spawnpassengertwo[next++].get();
            EXPECT_EQ(rider->name(), children[static_cast<std::size_t>(s + j)]->name() + "(Clone)");
            EXPECT_TRUE(rider->activeInHierarchy());
            const Transform& marker = level().spawnPoint[g].startposition[static_cast<std::size_t>(j)]->transform();
            EXPECT_EQ(rider->transform().position(), marker.position());
            EXPECT_TRUE(glm::all(glm::epsilonEqual(rider->transform().eulerAngles(), marker.eulerAngles(), 1e-3f)));
        }
        s += c.groups[g];
    }
    EXPECT_EQ(ce->spawnchilds.front().get(), children[static_cast<std::size_t>(s)]);
}

// In the fourth row, four templates serve the group of 2 and then two riders of the group of 3,
// leaving none. In the last, two markers admit two riders of a group of 3, leaving 4 of 6
// templates.
INSTANTIATE_TEST_SUITE_P(
    Table, SpawnAtStart,
    ::testing::Values(SpawnCase{"school line, groups of 3 and 2", 2, {3, 2}, 0, 6, 5, 1, false},
                      SpawnCase{"no such line spawns nobody", 4, {3, 2}, 0, 6, 0, 0, false},
                      SpawnCase{"office line uses its own list", 1, {2}, 0, 3, 2, 1, false},
                      SpawnCase{"group larger than the templates left", 3, {2, 3}, 0, 4, 4, 0, true},
                      SpawnCase{"group with too few markers", 2, {3}, 1, 6, 2, 4, true}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

// ---------------------------------------------------------------- parking and gauge

struct ParkingCase {
    // The zone reaches 2 either way in x and 5 in z. Centred at z = 2 it starts at z = -3, so the
    // corners there lie on its face and count; at z = 2.01 it starts at -2.99 and they fall
    // outside.
    const char* name;
    glm::vec3 zoneCenter;
    bool parked;
};

class Parking : public TransportFixture, public ::testing::WithParamInterface<ParkingCase> {};

TEST_P(Parking, AllFourCornersMustLieInTheZone) {
    const ParkingCase& c = GetParam();
    addTemplates(ce->spawnchilds, "Child", 3);
    addGroup(3);
    startLevel();
    Collider* stop = zone("startpoint", c.zoneCenter);
    EXPECT_EQ(ce->ParkedIn(*stop), c.parked) << c.name;

    ce->onTriggerEnter(*stop);
    // A report adds 0.1 to the gauge while the bus is parked, so five give 0.5; otherwise it adds
    // nothing.
    for (int i = 0; i < 5; ++i) ce->onTriggerStay(*stop);
    EXPECT_FLOAT_EQ(ce->RemainingFillAmount, c.parked ? 0.5f : 0.0f) << c.name;
    EXPECT_EQ(body->isKinematic(), c.parked) << c.name;
    EXPECT_EQ(gauge->shown(), c.parked) << c.name;
    EXPECT_EQ(pcam->activeSelf(), c.parked) << c.name;
    // The contact count takes the group's size while the gauge is still filling, before the riders
    // walk.
    EXPECT_EQ(ce->sittingCount, c.parked ? 3 : 0) << c.name;
    EXPECT_TRUE(gate->enabled()) << "entering a stop enables the door's volume";
}

// Corners at x = +-1, z = +-3, height 0.5; the zone is 4 x 4 x 10.
INSTANTIATE_TEST_SUITE_P(Table, Parking,
                         ::testing::Values(ParkingCase{"well inside", {0.0f, 0.5f, 0.0f}, true},
                                           ParkingCase{"corner on the face counts", {-1.0f, 0.5f, 2.0f}, true},
                                           ParkingCase{"one corner out", {0.0f, 0.5f, 2.01f}, false},
                                           ParkingCase{"three out", {2.5f, 0.5f, 0.0f}, false}),
                         [](const auto& info) { return "row" + std::to_string(info.index); });

// Five riders wait in groups of 3 and 2, with a stop that surrounds the whole bus. Boarding is
// still closed when a test begins; it opens when the gauge completes or the test sets sitting.
class Boarding : public TransportFixture {
protected:
    Collider* stop = nullptr;
    void SetUp() override {
        TransportFixture::SetUp();
        addTemplates(ce->spawnchilds, "Child", 5);
        addGroup(3);
        addGroup(2);
        startLevel();
        stop = zone("startpoint", {0.0f, 0.5f, 0.0f});
    }
};

// Ten reports of 0.1 fill the gauge, but the tenth only leaves it full; the eleventh finds it
// full, empties it and sends the group. A frame with a complete gauge therefore passes in between.
TEST_F(Boarding, GaugeCompletesOnTheReportAfterItShowedFull) {
    ce->onTriggerEnter(*stop);
    int reports = 0;
    SceneObject* first = ce->spawnpassengertwo[0].get();
    while (reports < 30 && intParam(first, "Walk") == 0) {
        ce->onTriggerStay(*stop);
        ++reports;
        if (reports == 10) {
            EXPECT_FALSE(ce->spawn);
            eng.frame(kDt);
            EXPECT_FLOAT_EQ(gauge->fillAmount(), 1.0f);
            EXPECT_TRUE(gauge->shown());
            continue;
        }
        eng.frame(kDt);
    }
    EXPECT_EQ(reports, 11);

    // The same report completes the gauge and sends the group.
    EXPECT_TRUE(ce->spawn);
    EXPECT_TRUE(ce->sitting);
    EXPECT_FALSE(ce->PS);
    EXPECT_FALSE(gauge->shown());
    EXPECT_FLOAT_EQ(gauge->fillAmount(), 0.0f);
    EXPECT_FLOAT_EQ(ce->RemainingFillAmount, 0.0f);
    EXPECT_FALSE(body->isKinematic());
    // The door's volume is solid while riders board and becomes a trigger again when the pickup
    // ends.
    EXPECT_FALSE(gate->isTrigger());
    EXPECT_TRUE(pcam->activeSelf());
    EXPECT_FALSE(rcam->activeSelf());
    EXPECT_TRUE(steps->isPlaying());
    EXPECT_EQ(ce->sittingCount, 3);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(intParam(ce->spawnpassengertwo[static_cast<std::size_t>(k)].get(), "Walk"), k < 3 ? 1 : 0) << k;
}

TEST_F(Boarding, LeavingResetsTheGauge) {
    ce->onTriggerEnter(*stop);
    for (int i = 0; i < 5; ++i) {
        ce->onTriggerStay(*stop);
        eng.frame(kDt);
    }
    EXPECT_FLOAT_EQ(gauge->fillAmount(), 0.5f);
    ce->onTriggerExit(*stop);
    EXPECT_FLOAT_EQ(ce->RemainingFillAmount, 0.0f);
    EXPECT_FALSE(gauge->shown());
    EXPECT_FLOAT_EQ(gauge->fillAmount(), 0.0f);

    ce->onTriggerEnter(*stop);
    ce->onTriggerStay(*stop);
    EXPECT_FLOAT_EQ(ce->RemainingFillAmount, 0.1f);
    // The gauge already stands at 0.1, so nine reports fill it and the next completes it: 10
    // instead of 11.
    EXPECT_EQ(parkUntilBoarding(stop), 10);
}

TEST_F(Boarding, SendingTheGroupTakesOnlyTheStopsOwnMarkerOffTheMap) {
    SceneObject* objective = eng.create("StopObjective");
    auto* objectiveMarker = objective->addComponent<MiniMapItem>();
    stop->sceneObject().setParent(objective);
    auto* stopMarker = stop->sceneObject().addComponent<MiniMapItem>();
    ASSERT_GT(parkUntilBoarding(stop), 0);
    EXPECT_TRUE(stopMarker->destroyed());
    EXPECT_FALSE(objectiveMarker->destroyed()) << "three riders, one marker";
}

TEST_F(Boarding, ReportsFromAnyStopAreIgnoredWhileAGroupBoards) {
    ASSERT_GT(parkUntilBoarding(stop), 0);
    touch(ce->spawnpassengertwo[0].get());
    ASSERT_EQ(ce->sittingCount, 2);
    Collider* other = zone("startpoint", {0.0f, 0.5f, 1.0f});
    body->setKinematic(false);
    ce->onTriggerEnter(*other);
    // Twenty rounds from two stops far exceed the eleven reports that complete a gauge, so any
    // filling during boarding would show.
    for (int i = 0; i < 20; ++i) {
        ce->onTriggerStay(*other);
        ce->onTriggerStay(*stop);
        eng.frame(kDt);
    }
    EXPECT_EQ(ce->sittingCount, 2);
    EXPECT_FLOAT_EQ(ce->RemainingFillAmount, 0.0f);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_FALSE(gauge->shown());
    EXPECT_EQ(intParam(ce->spawnpassengertwo[2].get(), "Walk"), 0) << "the next group keeps waiting";
}

// ---------------------------------------------------------------- seating and the end of a pickup

TEST_F(Boarding, RidersTakeTheNextSeatAndSixthSharesSeatZero) {
    std::vector<SceneObject*> riders = waiting();
    riders.push_back(makeRider("Extra"));
    // Boarding is opened by hand for six contacts. A smaller count would reach zero early and
    // close boarding before the sixth rider sits.
    ce->sitting = true;
    ce->sittingCount = 6;
    for (SceneObject* r : riders) touch(r);
    eng.frame(kDt);

    // Seats are handed out in order from a cursor that wraps after the fifth: riders 0 to 4 get
    // seats 0 to 4, the sixth gets seat 0 and the cursor ends at 1.
    const int seatOf[] = {0, 1, 2, 3, 4, 0};
    for (std::size_t i = 0; i < riders.size(); ++i) {
        SceneObject* r = riders[i];
        EXPECT_EQ(r->parent(), busSeats[static_cast<std::size_t>(seatOf[i])]) << i;
        EXPECT_EQ(r->transform().position(), busSeats[static_cast<std::size_t>(seatOf[i])]->transform().position());
        EXPECT_EQ(intParam(r, "Sit"), 1);
        EXPECT_EQ(intParam(r, "Walk"), 0);
        // Seating switches the agent and collider off but removes the rigidbody outright, so a
        // drop-off has to provide one again.
        EXPECT_FALSE(r->getComponent<NavMeshAgent>()->enabled());
        EXPECT_EQ(r->getComponent<Rigidbody>(), nullptr);
        EXPECT_FALSE(r->getComponent<Collider>()->enabled());
    }
    EXPECT_EQ(ce->sittingIndex, 1);
    EXPECT_EQ(aboard(), riders);
    EXPECT_TRUE(ce->spawnpassengertwo.empty());
    EXPECT_EQ(busSeats[0]->children().size(), 2u);
}

TEST_F(Boarding, LastContactOfTheGroupEndsThePickupOnce) {
    ASSERT_GT(parkUntilBoarding(stop), 0);
    // Copied before any contact, because seating takes riders out of the waiting list and shifts
    // the rest forward.
    std::vector<SceneObject*> group = waiting();
    group.resize(3);
    const int objectives = GameManager::Instance().Objectives;

    struct Step {
        int count;
        int objectivesDone;
        int spIndex;
        bool boarding;
    };
    // Three contacts count the group down from 3 to 0. Reaching 0 lowers Objectives by one, moves
    // SPIndex on and closes boarding; the fourth contact goes to -1 and must not finish the pickup
    // again.
    const Step expected[] = {{2, 0, 0, true}, {1, 0, 0, true}, {0, 1, 1, false}, {-1, 1, 1, false}};
    SceneObject* late = waiting()[3];
    for (int i = 0; i < 4; ++i) {
        touch(i < 3 ? group[static_cast<std::size_t>(i)] : late);
        const Step& e = expected[i];
        EXPECT_EQ(ce->sittingCount, e.count) << i;
        EXPECT_EQ(objectives - GameManager::Instance().Objectives, e.objectivesDone) << i;
        EXPECT_EQ(GameManager::Instance().SPIndex, e.spIndex) << i;
        EXPECT_EQ(ce->sitting, e.boarding) << i;
        EXPECT_EQ(ce->spawn, e.boarding) << i;
        EXPECT_EQ(gate->isTrigger(), !e.boarding) << i;
        EXPECT_EQ(pcam->activeSelf(), e.boarding) << i;
        EXPECT_EQ(rcam->activeSelf(), !e.boarding) << i;
        EXPECT_EQ(steps->isPlaying(), e.boarding) << i;
    }
    // The fourth contact came while boarding was closed: counted, not seated.
    EXPECT_EQ(aboard(), group);
    EXPECT_EQ(waiting().front(), late);
    EXPECT_TRUE(late->getComponent<NavMeshAgent>()->enabled());
    EXPECT_EQ(late->parent(), nullptr);
}

TEST_F(Boarding, ContactWhileClosedCountsWithoutSeating) {
    SceneObject* r = waiting()[0];
    // The count is set but sitting stays false, so a contact lowers 2 to 1 while the rider keeps
    // its place in the waiting list.
    ce->sittingCount = 2;
    touch(r);
    EXPECT_EQ(ce->sittingCount, 1);
    EXPECT_TRUE(ce->passengers.empty());
    EXPECT_EQ(waiting()[0], r);
    EXPECT_EQ(intParam(r, "Sit"), 0);

    SceneObject* notARider = eng.create("Lamp post");
    touch(notARider);
    EXPECT_EQ(ce->sittingCount, 1);
}

TEST_F(Boarding, GroupLargerThanTheRidersWaitingSendsThoseThereAre) {
    // Raised after spawning, so the shortage appears only when the group is sent: nine asked for,
    // five waiting. All five walk, including the second group's two.
    level().spawnPoint[0].howMany = 9;
    LogCapture log;
    ASSERT_GT(parkUntilBoarding(stop), 0);
    for (SceneObject* r : waiting()) EXPECT_EQ(intParam(r, "Walk"), 1);
    EXPECT_EQ(log.countContaining(LogLevel::Warning, "are waiting"), 1) << log.dump();
    EXPECT_FALSE(body->isKinematic());
}

TEST_F(Boarding, StopAfterTheLastGroupDoesNothing) {
    // The groups have indexes 0 and 1, so 2 is just past the end.
    GameManager::Instance().SPIndex = 2;
    LogCapture log;
    ce->onTriggerEnter(*stop);
    for (int i = 0; i < 30; ++i) {
        ce->onTriggerStay(*stop);
        eng.frame(kDt);
    }
    EXPECT_FALSE(ce->spawn);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_FALSE(gauge->shown());
    EXPECT_FLOAT_EQ(ce->RemainingFillAmount, 0.0f);
    EXPECT_EQ(log.countContaining(LogLevel::Warning, "no pickup group left"), 1) << log.dump();
}

// ---------------------------------------------------------------- drop-off

// An agent that notes the order in which riders get their agents back.
std::vector<std::string>* g_agentOrder = nullptr;
class OrderedAgent : public NavMeshAgent {
    ENGINE_COMPONENT(OrderedAgent)
public:
    void onEnable() override {
        NavMeshAgent::onEnable();
        // The pointer is null until the end of set-up, so agents enabled while the riders are
        // being prepared are not recorded.
        if (g_agentOrder) g_agentOrder->push_back(sceneObject().name());
    }
};

// Starts each test with riders A, B and C in seats 0, 1 and 2, drop-off groups of 2 and then 1,
// and a destination zone around the bus.
class Dropoff : public TransportFixture {
protected:
    std::vector<SceneObject*> riders;
    Collider* destination = nullptr;
    std::vector<std::string> order;

    void SetUp() override {
        TransportFixture::SetUp();
        addDropoff(2);
        addDropoff(1);
        startLevel();
        for (const char* name : {"A", "B", "C"}) {
            SceneObject* r = makeRider(name);
            r->removeComponent(r->getComponent<NavMeshAgent>());
            r->addComponent<OrderedAgent>();
            riders.push_back(r);
        }
        eng.frame(kDt);
        ce->sitting = true;
        ce->sittingCount = 3;
        for (SceneObject* r : riders) touch(r);
        eng.frame(kDt);
        destination = zone("finishpoint", {0.0f, 0.5f, 0.0f});
        destination->sceneObject().addComponent<MiniMapItem>();
        g_agentOrder = &order;
    }
    void TearDown() override {
        // Disconnected before the scene is torn down, since the pointer refers to a member of this
        // fixture.
        g_agentOrder = nullptr;
        TransportFixture::TearDown();
    }
};

TEST_F(Dropoff, FirstBoardedLeaveLastOfThemFirst) {
    const int objectives = GameManager::Instance().Objectives;
    ce->onTriggerEnter(*destination);
    ce->onTriggerStay(*destination);

    // The group of 2 comes from the front of the boarding order, A and B, but is handled
    // backwards, so B gets its agent back before A, and C stays aboard.
    EXPECT_EQ(order, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(aboard(), std::vector<SceneObject*>{riders[2]});
    EXPECT_EQ(riders[2]->parent(), busSeats[2]);
    for (SceneObject* r : {riders[0], riders[1]}) {
        EXPECT_EQ(r->parent(), nullptr);
        EXPECT_EQ(r->transform().position(), gateObj->transform().position());
        EXPECT_TRUE(r->getComponent<NavMeshAgent>()->enabled());
        EXPECT_NE(r->getComponent<Rigidbody>(), nullptr);
        EXPECT_TRUE(r->getComponent<Collider>()->enabled());
        EXPECT_EQ(intParam(r, "Sit"), 0);
        EXPECT_EQ(intParam(r, "Walk"), 1);
    }
    EXPECT_EQ(objectives - GameManager::Instance().Objectives, 1);
    EXPECT_EQ(GameManager::Instance().FPIndex, 1);
    // A destination's marker is hidden and its component kept, unlike a pickup stop's marker,
    // which is destroyed.
    EXPECT_TRUE(destination->sceneObject().getComponent<MiniMapItem>()->hidden());
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(rcam->activeSelf());
    EXPECT_FALSE(pcam->activeSelf());
    EXPECT_TRUE(gate->isTrigger());
    EXPECT_FALSE(steps->isPlaying());
    EXPECT_FALSE(gauge->shown());
    EXPECT_EQ(ce->sittingIndex, 3) << "drop-offs leave the seat cursor alone";
}

TEST_F(Dropoff, NotParkedOnlyShutsTheDoorAndBoarding) {
    // Centred at z = -2.5 the zone ends at z = 2.5, short of the corners at z = 3, so the bus is
    // not parked.
    Collider* shifted = zone("finishpoint", {0.0f, 0.5f, -2.5f});
    ce->onTriggerEnter(*shifted);
    for (int i = 0; i < 3; ++i) {
        // Both are set back each round, to prove that later reports shut them too and not just the
        // first.
        gate->setIsTrigger(true);
        ce->sitting = true;
        ce->onTriggerStay(*shifted);
        EXPECT_FALSE(gate->isTrigger()) << i;
        EXPECT_FALSE(ce->sitting) << i;
    }
    EXPECT_EQ(ce->passengers.size(), 3u);
    EXPECT_EQ(GameManager::Instance().FPIndex, 0);
    EXPECT_FALSE(body->isKinematic());
    ce->onTriggerExit(*shifted);
    EXPECT_TRUE(gate->isTrigger());
}

struct DropCase {
    const char* name;
    int howMany;
    int aboardAfter;
    int warnings;
};

class DropoffGroups : public Dropoff, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropoffGroups, NeverReadPastTheRidersAboardNorHoldTheBus) {
    const DropCase& c = GetParam();
    level().finishPoint[0].howMany = c.howMany;
    LogCapture log;
    ce->onTriggerEnter(*destination);
    ce->onTriggerStay(*destination);
    EXPECT_EQ(static_cast<int>(ce->passengers.size()), c.aboardAfter) << c.name;
    EXPECT_EQ(log.countContaining(LogLevel::Warning, "are aboard"), c.warnings) << log.dump();
    EXPECT_FALSE(body->isKinematic()) << c.name;
    // The group counts as finished even when too few riders were aboard or none were due, so the
    // next destination moves on to the following group.
    EXPECT_EQ(GameManager::Instance().FPIndex, 1) << c.name;
}

// Asking for five with three aboard lets off the three and warns once; a group of 0 leaves all
// three seated without a warning.
INSTANTIATE_TEST_SUITE_P(Table, DropoffGroups,
                         ::testing::Values(DropCase{"all three", 3, 0, 0}, DropCase{"five of three", 5, 0, 1},
                                           DropCase{"empty group", 0, 3, 0}),
                         [](const auto& info) { return "row" + std::to_string(info.index); });

TEST_F(Dropoff, DestinationAfterTheLastGroupDoesNothing) {
    GameManager::Instance().FPIndex = 2;
    const int objectives = GameManager::Instance().Objectives;
    ce->onTriggerEnter(*destination);
    ce->onTriggerStay(*destination);
    EXPECT_EQ(ce->passengers.size(), 3u);
    EXPECT_EQ(GameManager::Instance().Objectives, objectives);
    EXPECT_EQ(GameManager::Instance().FPIndex, 2);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(rcam->activeSelf());
}

// ---------------------------------------------------------------- seat transfers

TEST_F(Boarding, SeatTransfersMoveTheFirstChildOfEachSeat) {
    SceneObject* a = waiting()[0];
    SceneObject* b = waiting()[1];
    ce->sitting = true;
    touch(a);          // seat 0
    // Moving the cursor past seat 1 leaves a gap, so a transfer that packed the riders together
    // would be caught.
    ce->sittingIndex = 2;
    touch(b);          // seat 2
    ASSERT_EQ(b->parent(), busSeats[2]);

    LogCapture log;
    ce->RobotSeat();
    EXPECT_EQ(log.count(LogLevel::Info, "no child found"), 5);
    EXPECT_EQ(log.count(LogLevel::Info, "sitting index :3"), 1);
    for (auto [rider, seat] : {std::pair{a, 0}, std::pair{b, 2}}) {
        EXPECT_EQ(rider->parent(), robotSeats[static_cast<std::size_t>(seat)]);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(rider->transform().position(),
                                               robotSeats[static_cast<std::size_t>(seat)]->transform().position(), 1e-5f)));
        // Sit tells the seats apart, 1 on the bus and 2 on the robot, and animation layer 1 has
        // full weight on the robot and none on the bus.
        EXPECT_EQ(intParam(rider, "Sit"), 2);
        EXPECT_FLOAT_EQ(rider->getComponent<Animator>()->getLayerWeight(1), 1.0f);
    }
    for (int k : {1, 3, 4}) EXPECT_TRUE(robotSeats[static_cast<std::size_t>(k)]->children().empty());

    ce->BusSeat();
    for (auto [rider, seat] : {std::pair{a, 0}, std::pair{b, 2}}) {
        EXPECT_EQ(rider->parent(), busSeats[static_cast<std::size_t>(seat)]);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(rider->transform().position(),
                                               busSeats[static_cast<std::size_t>(seat)]->transform().position(), 1e-5f)));
        EXPECT_EQ(intParam(rider, "Sit"), 1);
        EXPECT_FLOAT_EQ(rider->getComponent<Animator>()->getLayerWeight(1), 0.0f);
    }
    ce->BusSeat();
    EXPECT_EQ(a->parent(), busSeats[0]);
    EXPECT_EQ(b->parent(), busSeats[2]);
    // Transfers leave the boarding order, which drop-offs rely on, and the seat cursor as they
    // were.
    EXPECT_EQ(aboard(), (std::vector<SceneObject*>{a, b}));
    EXPECT_EQ(ce->sittingIndex, 3);
}

// ---------------------------------------------------------------- small operations

TEST_F(Boarding, SmallOperations) {
    body->setKinematic(true);
    EXPECT_TRUE(ce->callAction("Engine", ActionArg::none()));
    EXPECT_FALSE(body->isKinematic());
    EXPECT_FALSE(engineButton->activeSelf());

    EXPECT_TRUE(ce->callAction("Canbecontrol", ActionArg::none()));
    EXPECT_TRUE(vehicle->canControl());

    bus->transform().setPosition({2.0f, 3.5f, -4.0f});
    // The argument replaces the height instead of being subtracted from it: y goes from 3.5 to -20
    // while x and z stay.
    ce->SetTransformMinusY(-20.0f);
    EXPECT_EQ(bus->transform().position(), glm::vec3(2.0f, -20.0f, -4.0f));
    // The bus is lifted again, or BusPos would pass without moving anything.
    bus->transform().setPosition({2.0f, 3.5f, -4.0f});
    EXPECT_TRUE(ce->callAction("BusPos", ActionArg::none()));
    EXPECT_EQ(bus->transform().position(), glm::vec3(2.0f, -20.0f, -4.0f));
    EXPECT_FALSE(ce->callAction("NoSuchOperation", ActionArg::none()));
}

}  // namespace
}  // namespace transport_test

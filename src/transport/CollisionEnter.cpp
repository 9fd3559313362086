/*
 * Takes a bus through a level's pickup and drop-off groups, driven by the physics callbacks. At
 * start, rider templates are cloned into spawnpassengertwo, the waiting list. A full parking gauge
 * in a stop zone sends the front of that list to the gate, and each contact with the bus moves a
 * rider into passengers, from whose front a destination zone lets them off again. GameManager's
 * SPIndex and FPIndex select the current groups. The flags spawn and PS keep a pickup from being
 * sent twice, and sitting decides whether a contact seats the rider.
 */
#include "transport/CollisionEnter.h"

#include <algorithm>

#include "platform/Animator.h"
#include "platform/BoxCollider.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/MiniMap.h"
#include "platform/NavMeshAgent.h"
#include "platform/Rigidbody.h"
#include "platform/VehicleController.h"
#include "session/GameController.h"
#include "session/GameManager.h"
#include "session/LevelRecords.h"
#include "transport/Approach.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CollisionEnter)

using engine::Log;
using engine::require;
using engine::SceneObject;

namespace {

constexpr int kSeats = 5;
// Added once per trigger-stay callback and not scaled by time, so the time to fill depends on how
// often that callback runs. With TotalfillAmount 5 it takes about 50 of them.
constexpr float kFillStep = 0.1f;

engine::Animator& AnimatorOf(SceneObject& o) { return *require(o.getComponent<engine::Animator>(), "Animator"); }
engine::NavMeshAgent& AgentOf(SceneObject& o) {
    return *require(o.getComponent<engine::NavMeshAgent>(), "NavMeshAgent");
}

// The rider's own solid volume (a rider may carry trigger volumes besides it).
engine::Collider& BodyVolumeOf(SceneObject& o) {
    engine::Collider* first = nullptr;
    for (engine::Collider* c : o.getComponents<engine::Collider>()) {
        if (!c->isTrigger()) return *c;
        if (!first) first = c;
    }
    return *require(first, "Collider");
}

// The zone's map marker: on the zone object or above it; a zone without one is not on the map.
engine::MiniMapItem* MarkerOf(engine::Collider& zone) {
    return zone.sceneObject().getComponentInParent<engine::MiniMapItem>();
}

void PlaceOnSeat(SceneObject& rider, SceneObject& seat) {
    rider.transform().setPositionAndRotation(seat.transform().position(), seat.transform().rotation());
    rider.setParent(&seat);
}

}  // namespace

void CollisionEnter::describe(engine::FieldVisitor& v) {
    FIELD(v, TotalfillAmount);
    FIELD(v, RemainingFillAmount);
    FIELD(v, point);
    FIELD(v, Peking2);
    FIELD(v, gate);
    FIELD(v, gC);
    FIELD(v, passengers);
    FIELD(v, spawnchilds);
    FIELD(v, spawnpassengers);
    FIELD(v, spawnemployee);
    FIELD(v, spawnpassengertwo);
    FIELD(v, passengersBusPositions);
    FIELD(v, passengersRobotPositions);
    FIELD(v, sittingCount);
    FIELD(v, sittingIndex);
    FIELD(v, spawn);
    FIELD(v, sitting);
    FIELD(v, PS);
    FIELD(v, footsteps);
    FIELD(v, Pcam);
    FIELD(v, Rcam);
    FIELD(v, enginebutton);
}

bool CollisionEnter::callAction(const std::string& method, const engine::ActionArg& arg) {
    if (method == "Engine") Engine();
    else if (method == "Canbecontrol") Canbecontrol();
    else if (method == "SetTransformMinusY") SetTransformMinusY(actionNumber(arg));
    else if (method == "BusPos") BusPos();
    else if (method == "FillParkingImage") FillParkingImage();
    else if (method == "RobotSeat") RobotSeat();
    else if (method == "BusSeat") BusSeat();
    else return false;
    return true;
}

// ---------------------------------------------------------------- helpers

Level_Data& CollisionEnter::CurrentLevelData() const {
    // CurrentLevel counts from 1: level 1 reads index 0, level 3 index 2. gC has to be set by
    // then, which is why start looks it up before it asks for the level.
    return gC->Levels.at(static_cast<std::size_t>(GameManager::Instance().CurrentLevel - 1));
}

// An index equal to the group count is the normal end state: with 3 groups, 0 to 2 give a pointer
// and 3 gives null, which callers have to check.
const SP* CollisionEnter::CurrentPickup() const {
    const auto& groups = CurrentLevelData().spawnPoint;
    const int i = GameManager::Instance().SPIndex;
    return i >= 0 && i < static_cast<int>(groups.size()) ? &groups[static_cast<std::size_t>(i)] : nullptr;
}

const FP* CollisionEnter::CurrentDropoff() const {
    const auto& groups = CurrentLevelData().finishPoint;
    const int i = GameManager::Instance().FPIndex;
    return i >= 0 && i < static_cast<int>(groups.size()) ? &groups[static_cast<std::size_t>(i)] : nullptr;
}

engine::Rigidbody& CollisionEnter::Body() const {
    return *require(getComponent<engine::Rigidbody>(), "Rigidbody");
}

engine::BoxCollider& CollisionEnter::Gate() const {
    return *require(gate->getComponent<engine::BoxCollider>(), "gate BoxCollider");
}

// Lines other than 1 to 3 give null; start then spawns nobody but still walks through the groups.
// The list returned is the member itself, and start erases from it.
std::vector<CollisionEnter::ObjectRef>* CollisionEnter::TemplatesOfLine(int line) {
    switch (line) {
    case 1: return &spawnemployee;
    case 2: return &spawnchilds;
    case 3: return &spawnpassengers;
    default: return nullptr;
    }
}

// RemainingFillAmount is left as it is, and update recomputes the fill from it, so a caller that
// wants the gauge to stay empty has to zero that too.
void CollisionEnter::HideGauge() {
    Peking2->setShown(false);
    Peking2->setFillAmount(0.0f);
}

// One marker outside is enough to fail, so a bus with three corners in is not parked. point needs
// four entries, since at() throws on a missing one.
bool CollisionEnter::ParkedIn(const engine::Collider& zone) const {
    for (std::size_t i = 0; i < 4; ++i)
        if (!zone.bounds().contains(point.at(i)->transform().position())) return false;
    return true;
}

// ---------------------------------------------------------------- start: every rider at its stop

void CollisionEnter::start() {
    require(getComponent<engine::VehicleController>(), "VehicleController")->setEngineRunning(true);
    Peking2->setFillAmount(0.0f);
    gC = sceneObject().engine().findObjectOfType<GameController>();

    GameManager& gm = GameManager::Instance();
    // The shared cursor doubles as the counter of the loop below and is set back to 0 afterwards,
    // so that play begins at the first group.
    gm.SPIndex = 0;
    gm.FPIndex = 0;
    Log::info("call");
    Log::info("current player is :" + std::to_string(gm.CurrentPlayer));

    std::vector<ObjectRef>* templates = TemplatesOfLine(gm.CurrentPlayer);
    const auto& groups = CurrentLevelData().spawnPoint;
    while (gm.SPIndex < static_cast<int>(groups.size())) {
        const SP& group = groups[static_cast<std::size_t>(gm.SPIndex)];
        Log::info("sp index on start :" + std::to_string(gm.SPIndex));
        if (templates) {
            // A group asking for more riders than are left spawns those there are.
            const int wanted = group.howMany;
            const int have = static_cast<int>(std::min(templates->size(), group.startposition.size()));
            const int n = std::clamp(wanted, 0, have);
            if (wanted > have)
                Log::error("Pickup group " + std::to_string(gm.SPIndex) + " asks for " + std::to_string(wanted) +
                           " riders, but only " + std::to_string(templates->size()) + " rider templates and " +
                           std::to_string(group.startposition.size()) +
                           " start positions are left: check spawnPoint in the inspector !");
            // Going down from n - 1 keeps the lower indices valid while used templates are erased.
            // With templates A to E and groups of 2 and 3, the first group takes B then A and the
            // second E, D, C. The waiting list then reads B A E D C: each group stays together, in
            // the order of the groups.
            for (int j = n - 1; j >= 0; --j) {
                SceneObject* original = (*templates)[static_cast<std::size_t>(j)].get();
                const engine::Transform& at = group.startposition[static_cast<std::size_t>(j)]->transform();
                SceneObject* rider = sceneObject().engine().instantiate(
                    require(original, "rider template"), at.position(), at.rotation());
                spawnpassengertwo.emplace_back(rider);
                auto used = std::find_if(templates->begin(), templates->end(),
                                         [&](const ObjectRef& r) { return r.get() == original; });
                if (used != templates->end()) templates->erase(used);
            }
        }
        group.IncrementIndex();
    }
    Log::info("sp index on startexit :" + std::to_string(gm.SPIndex));
    gm.SPIndex = 0;
}

// ---------------------------------------------------------------- gauge

void CollisionEnter::update() { FillParkingImage(); }

// Runs every frame from update, so a fill written elsewhere lasts only until the next one.
// RemainingFillAmount 2.5 with TotalfillAmount 5 gives 0.5; the total must not be zero.
void CollisionEnter::FillParkingImage() {
    Peking2->setFillAmount(RemainingFillAmount / TotalfillAmount);
    Log::info("fill Amount is" + traceNumber(Peking2->fillAmount()));
}

// ---------------------------------------------------------------- zones

void CollisionEnter::onTriggerEnter(engine::Collider& other) {
    const SceneObject& zone = other.sceneObject();
    if (zone.compareTag("startpoint")) {
        Peking2->setFillAmount(0.0f);
        Log::info("triggerenter");
        Gate().setEnabled(true);
        cursorWarned_ = false;
    } else if (zone.compareTag("finishpoint")) {
        Peking2->setFillAmount(0.0f);
        Log::info("triggerenter");
        cursorWarned_ = false;
    }
}

void CollisionEnter::onTriggerStay(engine::Collider& other) {
    const SceneObject& zone = other.sceneObject();
    if (zone.compareTag("startpoint")) {
        // While spawn is set the riders are already on their way; another dwell would send riders
        // again and reset sittingCount.
        if (!spawn) DwellAtStop(other);
    } else if (zone.compareTag("finishpoint")) {
        DwellAtDestination(other);
    }
}

void CollisionEnter::onTriggerExit(engine::Collider& other) {
    const SceneObject& zone = other.sceneObject();
    if (zone.compareTag("startpoint")) {
        // A partly filled gauge is not carried over: leaving the zone means starting from zero on
        // the next visit.
        RemainingFillAmount = 0.0f;
        HideGauge();
        Log::info("exit");
        Log::info("fill==" + traceNumber(Peking2->fillAmount()));
    } else if (zone.compareTag("finishpoint")) {
        RemainingFillAmount = 0.0f;
        HideGauge();
        // DwellAtDestination makes the gate solid before it knows whether the bus is parked, so a
        // bus that merely drives through needs that undone here.
        Gate().setIsTrigger(true);
    }
}

void CollisionEnter::DwellAtStop(engine::Collider& zone) {
    if (!ParkedIn(zone)) return;
    const SP* group = CurrentPickup();
    if (!group) {
        // Every pickup group of the level has been served; this stop has nobody left to send.
        if (!cursorWarned_)
            Log::warning("Stop zone \"" + zone.sceneObject().name() + "\" has no pickup group left (SPIndex " +
                         std::to_string(GameManager::Instance().SPIndex) + ")");
        cursorWarned_ = true;
        return;
    }
    Log::info("enters in bounds");

    Peking2->setShown(true);
    Body().setKinematic(true);
    RemainingFillAmount += kFillStep;
    Pcam->setActive(true);
    // The gauge still holds what was last written to it, so the step just added counts only after
    // the next FillParkingImage.
    if (Peking2->fillAmount() == 1.0f) {
        Log::info("parking Fillll");
        Rcam->setActive(false);
        // A solid gate stops riders with a contact instead of letting them through; EndPickup
        // turns it back into a trigger.
        Gate().setIsTrigger(false);
        PS = true;
        HideGauge();
        spawn = true;
        RemainingFillAmount = 0.0f;
    }
    // Renewed in each callback until spawn is set, so it holds the full group size before the
    // first rider arrives and onCollisionEnter starts counting down.
    sittingCount = group->howMany;

    if (!PS) return;
    Log::info("ps is true");
    Log::info("SP index :" + std::to_string(GameManager::Instance().SPIndex));
    const int wanted = group->howMany;
    // This group is at the front of the waiting list, because start queued the groups in order and
    // SeatRider removes whoever has boarded. The clamp also turns a negative howMany into 0.
    const int n = std::clamp(wanted, 0, static_cast<int>(spawnpassengertwo.size()));
    if (wanted > n)
        Log::warning("Pickup group " + std::to_string(GameManager::Instance().SPIndex) + " wants " +
                     std::to_string(wanted) + " riders, but only " + std::to_string(n) + " are waiting");
    const glm::vec3 door = gate->transform().position();
    // Looked up once: after the first call the zone's marker is going, and a fresh lookup would
    // climb to a marker further up the hierarchy.
    engine::MiniMapItem* marker = MarkerOf(zone);
    for (int k = 0; k < n; ++k) {
        SceneObject& rider = *spawnpassengertwo[static_cast<std::size_t>(k)];
        AgentOf(rider).setDestination(door);
        AnimatorOf(rider).setInteger("Walk", 1);
        footsteps->play();
        sitting = true;
        Body().setKinematic(false);
        if (marker) marker->DestroyItem();
    }
    // Nobody to send: the bus must not stay held at the stop.
    if (n == 0) Body().setKinematic(false);
    PS = false;
}

void CollisionEnter::DwellAtDestination(engine::Collider& zone) {
    const FP* group = CurrentDropoff();
    if (!group) {
        if (!cursorWarned_)
            Log::warning("Destination zone \"" + zone.sceneObject().name() + "\" has no drop-off group left (FPIndex " +
                         std::to_string(GameManager::Instance().FPIndex) + ")");
        cursorWarned_ = true;
        return;
    }
    Gate().setIsTrigger(false);
    // Cleared even before the bus is parked, so a rider touching it while it is in this zone is
    // not seated.
    sitting = false;
    if (!ParkedIn(zone)) return;

    Peking2->setShown(true);
    Body().setKinematic(true);
    Rcam->setActive(false);
    HideGauge();

    GameManager& gm = GameManager::Instance();
    const int m = group->howMany;
    const int n = std::clamp(m, 0, static_cast<int>(passengers.size()));
    if (m > n)
        Log::warning("Drop-off group " + std::to_string(gm.FPIndex) + " wants " + std::to_string(m) +
                     " riders off, but only " + std::to_string(n) + " are aboard");
    const glm::vec3 door = gate->transform().position();
    const glm::vec3 goal = group->finalPoition->transform().position();
    // Runs backwards because each rider is erased from passengers on the way. With five aboard and
    // howMany 2, index 1 leaves, then index 0, and the former index 2 becomes the new front.
    for (int i = n - 1; i >= 0; --i) {
        SceneObject& rider = *passengers[static_cast<std::size_t>(i)];
        footsteps->play();
        // From here on the work of SeatRider is undone. The rider is put at the door before its
        // agent is enabled, so that the walk starts there and not at the seat.
        rider.transform().setPosition(door);
        engine::NavMeshAgent& agent = AgentOf(rider);
        agent.setEnabled(true);
        agent.setDestination(goal);
        AnimatorOf(rider).setInteger("Sit", 0);
        AnimatorOf(rider).setInteger("Walk", 1);
        rider.addComponent<engine::Rigidbody>();
        BodyVolumeOf(rider).setEnabled(true);
        rider.setParent(nullptr);
        if (engine::MiniMapItem* marker = MarkerOf(zone)) marker->HideItem();
        passengers.erase(passengers.begin() + i);
        HideGauge();
        Body().setKinematic(false);
        Log::info("Passenger removed from the bus " + std::to_string(m) + " " + std::to_string(gm.FPIndex));
    }
    // An empty group must not leave the bus held either.
    if (n == 0) {
        HideGauge();
        Body().setKinematic(false);
    }

    // The cursor moves before TaskComplete, the reverse of EndPickup, so TaskComplete runs with
    // the drop-off just made already counted.
    group->IncrementIndex();
    Log::info("FP INDEX when pasengers removed :" + std::to_string(gm.FPIndex));
    gm.TaskComplete();

    Rcam->setActive(true);
    Pcam->setActive(false);
    Gate().setIsTrigger(true);
    footsteps->stop();
}

// ---------------------------------------------------------------- seating

void CollisionEnter::onCollisionEnter(const engine::Collision& collision) {
    SceneObject* rider = collision.sceneObject;
    if (!rider || !rider->compareTag("passenger")) return;
    // Seating comes first, since EndPickup clears sitting and the last rider would be left out.
    // Each rider contact lowers the count, seated or not: for a group of 3 it goes 2, 1, 0, and
    // the third contact ends the pickup. A count already below zero does not end it again.
    if (sitting) SeatRider(*rider);
    if (--sittingCount == 0) EndPickup();
}

void CollisionEnter::SeatRider(SceneObject& rider) {
    passengers.emplace_back(&rider);
    AnimatorOf(rider).setInteger("Walk", 0);
    auto waiting = std::find_if(spawnpassengertwo.begin(), spawnpassengertwo.end(),
                                [&](const ObjectRef& r) { return r.get() == &rider; });
    if (waiting != spawnpassengertwo.end()) spawnpassengertwo.erase(waiting);
    AgentOf(rider).setEnabled(false);
    if (engine::Rigidbody* rb = rider.getComponent<engine::Rigidbody>()) {
        // Out of the world now, not only at the end of the frame: the rider rides as part of the bus.
        rb->setEnabled(false);
        rider.removeComponent(rb);
    }
    // With its volume off, a seated rider cannot touch the bus again and lower the count a second
    // time.
    BodyVolumeOf(rider).setEnabled(false);
    AnimatorOf(rider).setInteger("Sit", 1);
    PlaceOnSeat(rider, *passengersBusPositions.at(static_cast<std::size_t>(sittingIndex)));
    if (++sittingIndex == kSeats) sittingIndex = 0;
    Log::info("Passenger sat in the bus");
    Log::info("sitting index is :" + std::to_string(sittingIndex));
}

void CollisionEnter::EndPickup() {
    footsteps->stop();
    sitting = false;
    Gate().setIsTrigger(true);
    // TaskComplete runs while SPIndex still names the group that has just boarded; the cursor
    // moves on further down.
    GameManager::Instance().TaskComplete();
    Pcam->setActive(false);
    Rcam->setActive(true);
    spawn = false;
    if (const SP* group = CurrentPickup()) group->IncrementIndex();
    Log::info("sp index on spawnpointexit :" + std::to_string(GameManager::Instance().SPIndex));
    Log::info("count is zero");
}

// Moves the first child of each bus seat to the robot seat with the same index, so both lists need
// at least kSeats entries. Sit 2 and full weight on animator layer 1 go with the robot seats;
// BusSeat sets both back.
void CollisionEnter::RobotSeat() {
    Log::info("sitting index :" + std::to_string(sittingIndex));
    for (std::size_t k = 0; k < kSeats; ++k) {
        SceneObject& busSeat = *passengersBusPositions.at(k);
        SceneObject& robotSeat = *passengersRobotPositions.at(k);
        if (!busSeat.children().empty()) {
            SceneObject& rider = *busSeat.children().front();
            AnimatorOf(rider).setLayerWeight(1, 1.0f);
            AnimatorOf(rider).setInteger("Sit", 2);
            PlaceOnSeat(rider, robotSeat);
        }
        if (busSeat.children().empty()) Log::info("no child found");
    }
}

// The reverse of RobotSeat, seat by seat. A robot seat without children is skipped and its bus
// seat left untouched.
void CollisionEnter::BusSeat() {
    for (std::size_t k = 0; k < kSeats; ++k) {
        SceneObject& robotSeat = *passengersRobotPositions.at(k);
        SceneObject& busSeat = *passengersBusPositions.at(k);
        if (robotSeat.children().empty()) continue;
        SceneObject& rider = *robotSeat.children().front();
        AnimatorOf(rider).setLayerWeight(1, 0.0f);
        rider.transform().setPositionAndRotation(busSeat.transform().position(), busSeat.transform().rotation());
        AnimatorOf(rider).setInteger("Sit", 1);
        rider.setParent(&busSeat);
    }
}

// ---------------------------------------------------------------- small operations

void CollisionEnter::Engine() {
    Body().setKinematic(false);
    enginebutton->setActive(false);
}

void CollisionEnter::Canbecontrol() {
    require(getComponent<engine::VehicleController>(), "VehicleController")->setCanControl(true);
}

void CollisionEnter::SetTransformMinusY(float n) { setWorldHeight(transform(), n); }

// The height is absolute, so a second call still leaves the object at -20.
void CollisionEnter::BusPos() { SetTransformMinusY(-20.0f); }

}  // namespace game

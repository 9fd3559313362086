/*
 * Builds a fresh bus scene for a test and offers short calls that fill the level record, put zones
 * down and drive the bus component by hand. A test adds pickup groups, drop-offs and rider
 * templates, runs startLevel, then hands zones and riders to the component's reactions through
 * parkUntilBoarding and touch. The outcome is read back from waiting, aboard, the seat lists and
 * the GameManager singleton. That singleton outlives a single test, so it is reset both before and
 * after.
 */
#pragma once
// A bus with its transport component, seats, gauge, cameras and door, a disabled gameplay
// controller holding one level record, and rider templates under an inactive root. The bus's
// only volume (the door) sits high above every zone, so the physics service sends the bus no
// reports of its own: the tests call the reactions as the physics service would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/BoxCollider.h"
#include "platform/CapsuleCollider.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/MiniMap.h"
#include "platform/NavMeshAgent.h"
#include "platform/Rigidbody.h"
#include "platform/UI.h"
#include "platform/VehicleController.h"
#include "session/GameController.h"
#include "session/GameManager.h"
#include "session/LevelRecords.h"
#include "transport/CollisionEnter.h"

namespace transport_test {

using namespace engine;
using game::CollisionEnter;
using game::GameManager;

constexpr float kDt = 0.02f;  // one fixed step per frame

inline int intParam(SceneObject* o, const char* name) { return o->getComponent<Animator>()->getInteger(name); }

class TransportFixture : public ::testing::Test {
protected:
    Engine eng;
    game::GameController* gc = nullptr;
    SceneObject* bus = nullptr;
    CollisionEnter* ce = nullptr;
    Rigidbody* body = nullptr;
    VehicleController* vehicle = nullptr;
    SceneObject* gateObj = nullptr;
    BoxCollider* gate = nullptr;
    Image* gauge = nullptr;
    SceneObject* pcam = nullptr;
    SceneObject* rcam = nullptr;
    SceneObject* engineButton = nullptr;
    AudioSource* steps = nullptr;
    std::vector<SceneObject*> corners, busSeats, robotSeats;
    SceneObject* templates = nullptr;

    // The singleton is cleared first, so values left by an earlier test in the same process cannot
    // leak in. A derived fixture that overrides SetUp must call this one before using gc, bus or
    // ce, which are null until then.
    void SetUp() override {
        GameManager::Reset();
        GameManager& gm = GameManager::Instance();
        gm.CurrentLevel = 1;
        gm.CurrentPlayer = 2;
        // The high count keeps the remaining objectives well above zero unless a test sets its own
        // number, as Zones does with 2.
        gm.Objectives = 100;

        SceneObject* gco = eng.create("GameController");
        gco->setTag("GameController");
        gc = gco->addComponent<game::GameController>();
        gc->setEnabled(false);  // no level set-up: only its level list and outcome check are used
        gc->Levels.resize(1);

        bus = eng.create("Bus");
        bus->setTag("bus");
        bus->transform().setPosition({0.0f, 0.5f, 0.0f});
        body = bus->addComponent<Rigidbody>();
        body->setUseGravity(false);
        vehicle = bus->addComponent<VehicleController>();
        // Engine and control start off, so finding either on later means that something switched
        // it on during the test.
        vehicle->setEngineRunning(false);
        vehicle->setCanControl(false);
        ce = bus->addComponent<CollisionEnter>();
        // The corners span 2 by 6 units in x and z, which fits inside the default 4 by 10 of
        // zone() when bus and zone share a centre.
        for (glm::vec3 c : {glm::vec3(-1, 0, 3), glm::vec3(1, 0, 3), glm::vec3(1, 0, -3), glm::vec3(-1, 0, -3)}) {
            SceneObject* m = eng.create("Corner", bus);
            m->transform().setLocalPosition(c);
            corners.push_back(m);
            ce->point.emplace_back(m);
        }
        gateObj = eng.create("Gate", bus);
        gateObj->transform().setLocalPosition({1.5f, 40.0f, 0.0f});
        gate = gateObj->addComponent<BoxCollider>();
        gate->setIsTrigger(true);
        gate->setEnabled(false);
        ce->gate = gateObj;
        for (int k = 0; k < 5; ++k) {
            SceneObject* s = eng.create("BusSeat" + std::to_string(k), bus);
            // Seat k lies at z = 2 - k, from 2 for seat 0 to -2 for seat 4, so a rider's position
            // tells which seat it took.
            s->transform().setLocalPosition({0.5f, 1.0f, 2.0f - k});
            busSeats.push_back(s);
            ce->passengersBusPositions.emplace_back(s);
        }
        SceneObject* robot = eng.create("Robot");
        robot->transform().setPosition({0.0f, -20.0f, 0.0f});
        for (int k = 0; k < 5; ++k) {
            SceneObject* s = eng.create("RobotSeat" + std::to_string(k), robot);
            s->transform().setLocalPosition({-0.5f, 3.0f, 1.0f - 0.5f * k});
            // The quarter turn sets these seats apart from the unrotated bus seats by heading as
            // well as by place.
            s->transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
            robotSeats.push_back(s);
            ce->passengersRobotPositions.emplace_back(s);
        }
        gauge = eng.create("Gauge")->addComponent<Image>();
        // Gauge hidden, parking camera off and driving camera on is the state of a bus that is not
        // parked.
        gauge->setShown(false);
        ce->Peking2 = gauge;
        pcam = eng.create("ParkingCamera");
        pcam->setActive(false);
        rcam = eng.create("DrivingCamera");
        engineButton = eng.create("EngineButton");
        ce->Pcam = pcam;
        ce->Rcam = rcam;
        ce->enginebutton = engineButton;
        steps = eng.create("Footsteps")->addComponent<AudioSource>();
        steps->clip = SoundClip{"footsteps"};
        ce->footsteps = steps;
        ce->TotalfillAmount = 1.0f;

        templates = eng.create("Templates");
        templates->setActive(false);
    }

    void TearDown() override { GameManager::Reset(); }

    game::Level_Data& level() { return gc->Levels[0]; }

    // With no parent the rider is a live object at the scene root; under the templates root it
    // stays inactive. The Walk and Sit integers must exist under these names, since intParam looks
    // them up by name.
    SceneObject* makeRider(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject* r = eng.create(name, parent);
        r->setTag("passenger");
        r->addComponent<CapsuleCollider>();
        r->addComponent<Rigidbody>();
        r->addComponent<NavMeshAgent>();
        auto* anim = r->addComponent<Animator>();
        anim->addParameter("Walk", AnimatorParameterType::Int);
        anim->addParameter("Sit", AnimatorParameterType::Int);
        anim->addLayer("Seated");
        return r;
    }

    // Distinct templates appended to a line's list.
    std::vector<SceneObject*> addTemplates(std::vector<CollisionEnter::ObjectRef>& list, const std::string& prefix,
                                           int count) {
        // The list and the returned vector hold the same objects in the same order: prefix "E"
        // with count 2 appends E0 and E1 to both. Entries already in the list are kept.
        std::vector<SceneObject*> made;
        for (int i = 0; i < count; ++i) {
            SceneObject* t = makeRider(prefix + std::to_string(i), templates);
            list.emplace_back(t);
            made.push_back(t);
        }
        return made;
    }

    // A pickup group whose markers stand in a row far from every zone.
    game::SP& addGroup(int howMany, int markers = -1) {
        // The default gives one marker per rider. Another count builds a group whose riders and
        // markers differ in number, with 0 meaning no marker.
        if (markers < 0) markers = howMany;
        game::SP& g = level().spawnPoint.emplace_back();
        g.howMany = howMany;
        // The group is already in the list here, so the first one stands at z = 110 and the second
        // at 120. Marker k is then 3k along x and turned by 30k degrees, so position and heading
        // both identify it.
        const float z = 100.0f + 10.0f * static_cast<float>(level().spawnPoint.size());
        for (int k = 0; k < markers; ++k) {
            SceneObject* m = eng.create("Start" + std::to_string(level().spawnPoint.size() - 1) + "_" + std::to_string(k));
            m->transform().setPosition({3.0f * k, 0.0f, z});
            m->transform().setEulerAngles({0.0f, 30.0f * k, 0.0f});
            g.startposition.emplace_back(m);
        }
        // The reference points into the level's list and may stop being valid when another group
        // is added, so finish with it first.
        return g;
    }

    // A drop-off has one destination for its whole group. Drop-offs made here share the same spot
    // and differ by name: Final0, Final1 and so on.
    game::FP& addDropoff(int howMany) {
        game::FP& g = level().finishPoint.emplace_back();
        g.howMany = howMany;
        SceneObject* m = eng.create("Final" + std::to_string(level().finishPoint.size() - 1));
        m->transform().setPosition({-50.0f, 0.0f, 50.0f});
        g.finalPoition = m;
        return g;
    }

    // A trigger zone of `size` centred on `center`.
    Collider* zone(const char* tag, glm::vec3 center, glm::vec3 size = {4.0f, 4.0f, 10.0f}) {
        SceneObject* z = eng.create(std::string(tag) + "Zone");
        z->setTag(tag);
        z->transform().setPosition(center);
        auto* box = z->addComponent<BoxCollider>();
        box->setSize(size);
        box->setIsTrigger(true);
        return box;
    }

    void startLevel() { eng.frame(kDt); }

    // Only the touching object is filled in, and the reaction is called directly, so no frame
    // passes and no physics contact is needed.
    void touch(SceneObject* rider) {
        Collision c;
        c.sceneObject = rider;
        ce->onCollisionEnter(c);
    }

    // Parks in a stop zone and reports until the group is sent to the door; returns the reports.
    int parkUntilBoarding(Collider* stop, int limit = 40) {
        // One enter report comes first, then one stay report per frame, as for a bus standing in
        // the zone. The flag is read before the frame runs, so a group sent off by the third
        // report returns 3 after two frames.
        ce->onTriggerEnter(*stop);
        for (int reports = 1; reports <= limit; ++reports) {
            ce->onTriggerStay(*stop);
            if (ce->spawn) return reports;
            eng.frame(kDt);
        }
        // Reached when the limit runs out: by default 40 reports and 40 frames, or 0.8 s of game
        // time, without boarding.
        return -1;
    }

    // The copy is a snapshot in list order, so a test can keep hold of the riders after the
    // component changes its own list.
    std::vector<SceneObject*> waiting() const {
        std::vector<SceneObject*> out;
        for (const auto& r : ce->spawnpassengertwo) out.push_back(r.get());
        return out;
    }
    std::vector<SceneObject*> aboard() const {
        std::vector<SceneObject*> out;
        for (const auto& r : ce->passengers) out.push_back(r.get());
        return out;
    }
};

}  // namespace transport_test

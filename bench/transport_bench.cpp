// A level as the transport components see it: the bus with its transport component and vehicle
// controller driving laps, 60 riders spawned by the bus at ten stops and walking on the
// navigation mesh with their own approach component and trigger volume, 20 trigger zones
// (ten stops, five destinations, five failure zones), 200 static volumes. One frame here is one
// fixed step (0.02 s) with its physics, reports, navigation, updates and sequences.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "BenchLevel.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/BoxCollider.h"
#include "platform/CapsuleCollider.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/NavMeshAgent.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"
#include "platform/SphereCollider.h"
#include "platform/UI.h"
#include "platform/VehicleController.h"
#include "session/GameController.h"
#include "session/GameManager.h"
#include "transport/CollisionEnter.h"
#include "transport/Gameover.h"
#include "transport/passengermove.h"

using namespace engine;

namespace {

using bench_level::box;
using bench_level::LapDriver;

class QuietLog final : public LogSink {
public:
    void write(LogLevel, std::string_view) override {}
};

// Sends its rider to another random street point whenever it has arrived.
class Stroll : public Component {
    ENGINE_COMPONENT(Stroll)
public:
    std::mt19937* rng = nullptr;
    NavMeshAgent* agent = nullptr;
    void update() override {
        if (!agent) agent = getComponent<NavMeshAgent>();
        if (agent->hasPath() && agent->remainingDistance() > 0.5f) return;
        std::uniform_real_distribution<float> d(-60.0f, 60.0f);
        agent->setDestination({d(*rng), 0.0f, d(*rng)});
    }
};



// The point u metres along the lap (the square of streets from -46 to 54), and 4 m to its kerb.
glm::vec3 alongLap(float u, float aside) {
    const int side = static_cast<int>(u / 100.0f) & 3;
    const float t = u - 100.0f * static_cast<float>(static_cast<int>(u / 100.0f));
    switch (side) {
    case 0: return {-46.0f + t, 1.0f, -46.0f - aside};
    case 1: return {54.0f + aside, 1.0f, -46.0f + t};
    case 2: return {54.0f - t, 1.0f, 54.0f + aside};
    default: return {-46.0f - aside, 1.0f, 54.0f - t};
    }
}

struct Level {
    std::unique_ptr<Engine> eng = std::make_unique<Engine>();
    std::mt19937 rng{11};

    Level() {
        Engine& e = *eng;
        game::GameManager::Reset();
        game::GameManager::Instance().CurrentPlayer = 3;

        // 200 static volumes: ground, 7 x 7 blocks with a pavement and a building, bollards.
        box(e, "Ground", {0, -0.5f, 0}, {140, 1, 140});
        int made = 1;
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 7; ++j) {
                const glm::vec3 c(-70.0f + 8.0f + 6.0f + 20.0f * i, 0, -70.0f + 8.0f + 6.0f + 20.0f * j);
                box(e, "Pavement", c + glm::vec3(0, 0.1f, 0), {12, 0.2f, 12});
                box(e, "Building", c + glm::vec3(0, 6, 0), {8, 12, 8});
                made += 2;
            }
        for (int i = 0; made < 200; ++i, ++made)
            box(e, "Bollard", {-66.0f + float(i % 20) * 6.9f, 0.5f, -66.0f + float(i / 20) * 20.0f}, {0.3f, 1, 0.3f});

        SceneObject* host = e.create("GameController");
        host->setTag("GameController");
        auto* gc = host->addComponent<game::GameController>();
        gc->setEnabled(false);
        game::Level_Data& level = gc->Levels.emplace_back();

        // The bus, with the transport component's scene content.
        SceneObject* bus = box(e, "Bus", alongLap(0.0f, 0.0f) + glm::vec3(0, 0.6f, 0), {2.5f, 3.0f, 10.0f});
        bus->setTag("bus");
        auto* rb = bus->addComponent<Rigidbody>();
        rb->setMass(8000.0f);
        rb->setConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
        bus->addComponent<VehicleController>();
        auto* ce = bus->addComponent<game::CollisionEnter>();
        for (glm::vec3 c : {glm::vec3(-1.2f, -1.5f, 5), glm::vec3(1.2f, -1.5f, 5), glm::vec3(1.2f, -1.5f, -5),
                            glm::vec3(-1.2f, -1.5f, -5)}) {
            SceneObject* m = e.create("Corner", bus);
            m->transform().setLocalPosition(c);
            ce->point.emplace_back(m);
        }
        SceneObject* door = e.create("Door", bus);
        door->transform().setLocalPosition({1.4f, -0.5f, 2.0f});
        auto* doorVolume = door->addComponent<BoxCollider>();
        doorVolume->setIsTrigger(true);
        ce->gate = door;
        for (int k = 0; k < 5; ++k) {
            ce->passengersBusPositions.emplace_back(e.create("Seat", bus));
            ce->passengersRobotPositions.emplace_back(e.create("RobotSeat"));
        }
        ce->Peking2 = e.create("Gauge")->addComponent<Image>();
        ce->Pcam = e.create("ParkingCamera");
        ce->Rcam = e.create("DrivingCamera");
        ce->enginebutton = e.create("EngineButton");
        ce->footsteps = e.create("Footsteps")->addComponent<AudioSource>();
        ce->TotalfillAmount = 1.0f;
        bus->addComponent<LapDriver>();

        // Twenty zones along the lap, shorter than the bus so that passing never parks it:
        // ten stops with six riders each, five destinations, and five failure zones off the road.
        for (int i = 0; i < 20; ++i) {
            const float u = 20.0f * static_cast<float>(i);
            if (i % 2 == 0) {
                box(e, "Stop", alongLap(u, 1.5f), {4, 2, 4}, true)->setTag("startpoint");
                game::SP& group = level.spawnPoint.emplace_back();
                group.howMany = 6;
                for (int j = 0; j < 6; ++j) {
                    SceneObject* m = e.create("Waiting");
                    m->transform().setPosition(alongLap(u + 2.0f * static_cast<float>(j) - 5.0f, 5.0f) -
                                               glm::vec3(0, 1, 0));
                    group.startposition.emplace_back(m);
                }
            } else if (i % 4 == 1) {
                box(e, "Destination", alongLap(u, 1.5f), {4, 2, 4}, true)->setTag("finishpoint");
                level.finishPoint.emplace_back().howMany = 6;
            } else {
                box(e, "Water", alongLap(u, 9.0f), {4, 2, 4}, true)->addComponent<game::Gameover>();
            }
        }

        // Sixty distinct rider templates of the passenger line.
        SceneObject* templates = e.create("Templates");
        templates->setActive(false);
        for (int i = 0; i < 60; ++i) {
            SceneObject* r = e.create("Passenger", templates);
            r->setTag("passenger");
            auto* cap = r->addComponent<CapsuleCollider>();
            cap->setRadius(0.3f);
            cap->setHeight(1.8f);
            cap->setCenter({0, 0.9f, 0});
            auto* sense = r->addComponent<SphereCollider>();
            sense->setRadius(3.0f);
            sense->setIsTrigger(true);
            r->addComponent<Rigidbody>();
            auto* agent = r->addComponent<NavMeshAgent>();
            agent->setRadius(0.3f);
            agent->setSpeed(1.5f);
            auto* anim = r->addComponent<Animator>();
            anim->addParameter("Walk", AnimatorParameterType::Int);
            anim->addParameter("Sit", AnimatorParameterType::Int);
            anim->addLayer("Seated");
            r->addComponent<game::passengermove>();
            ce->spawnpassengers.emplace_back(r);
        }

        e.service<Navigation>().build();
        e.frame(0.02f);  // the bus starts: every rider is spawned at its stop
        for (const auto& r : ce->spawnpassengertwo) r->addComponent<Stroll>()->rng = &rng;
        for (int i = 0; i < 100; ++i) e.frame(0.02f);  // settle
        e.service<Physics>().resetStats();
    }
    ~Level() {
        eng.reset();
        game::GameManager::Reset();
    }
};

void BM_TransportLevelFrame(benchmark::State& state) {
    QuietLog quiet;
    LogSink* previous = Log::setSink(&quiet);
    Level level;
    Engine& e = *level.eng;
    Physics& physics = e.service<Physics>();
    std::size_t riders = 0;
    for (const auto& o : e.findAllWithTag("passenger")) riders += o->activeInHierarchy() ? 1 : 0;
    for (auto _ : state) e.frame(0.02f);
    const Physics::Stats& s = physics.stats();
    const double steps = static_cast<double>(s.steps ? s.steps : 1);
    state.counters["riders"] = static_cast<double>(riders);
    state.counters["agents"] = static_cast<double>(e.service<Navigation>().agentCount());
    state.counters["bullet_us"] = s.stepSeconds / steps * 1e6;
    state.counters["report_us"] = s.reportSeconds / steps * 1e6;
    state.counters["report_share"] = s.stepSeconds > 0 ? s.reportSeconds / s.stepSeconds : 0.0;
    Log::setSink(previous);
}
BENCHMARK(BM_TransportLevelFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

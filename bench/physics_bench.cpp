// A level's physics and navigation load: one bus driving laps through the streets, 60 riders
// walking between random points, 20 trigger zones, 200 static volumes. One frame here is one
// fixed step (0.02 s), the heaviest frame a 60 Hz run sees.
//   BM_LevelFrame: the whole frame (fixed step, physics, reports, navigation, updates);
//     counters split the physics step into Bullet's own step and the reporting.
//   BM_CityNavMeshBuild: the navigation mesh of a 400 m x 400 m block layout.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include "BenchLevel.h"
#include "platform/BoxCollider.h"
#include "platform/CapsuleCollider.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/NavMeshAgent.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/Rigidbody.h"

using namespace engine;

namespace {

using bench_level::box;
using bench_level::LapDriver;

class QuietLog final : public LogSink {
public:
    void write(LogLevel, std::string_view) override {}
};

// Counts reports, as the game's zone and bus components do.
class ReportCounter : public Component {
    ENGINE_COMPONENT(ReportCounter)
public:
    long reports = 0;
    void onTriggerEnter(Collider&) override { ++reports; }
    void onTriggerStay(Collider&) override { ++reports; }
    void onTriggerExit(Collider&) override { ++reports; }
    void onCollisionEnter(const Collision&) override { ++reports; }
};

// Walks to a random point of the level, then to another.
class Wanderer : public Component {
    ENGINE_COMPONENT(Wanderer)
public:
    std::mt19937* rng = nullptr;
    float half = 60.0f;
    NavMeshAgent* agent = nullptr;
    void update() override {
        if (!agent) agent = getComponent<NavMeshAgent>();
        if (agent->hasPath() && agent->remainingDistance() > 0.5f) return;
        std::uniform_real_distribution<float> d(-half, half);
        agent->setDestination({d(*rng), 0.0f, d(*rng)});
    }
};



// Blocks of `block` metres with streets of `street` metres on a square ground of `side` metres;
// each block has a pavement and a building on it. Returns the number of static volumes made.
int cityBlocks(Engine& eng, float side, float block, float street, int maxVolumes) {
    box(eng, "Ground", {0, -0.5f, 0}, {side, 1, side});
    int made = 1;
    const float pitch = block + street;
    const int n = static_cast<int>(side / pitch);
    const float start = -side * 0.5f + street + block * 0.5f;
    for (int i = 0; i < n && made < maxVolumes; ++i)
        for (int j = 0; j < n && made < maxVolumes; ++j) {
            const glm::vec3 c(start + i * pitch, 0, start + j * pitch);
            box(eng, "Pavement", c + glm::vec3(0, 0.1f, 0), {block, 0.2f, block});
            ++made;
            if (made < maxVolumes) {
                const float h = 8.0f + float((i * 7 + j * 3) % 5) * 4.0f;
                box(eng, "Building", c + glm::vec3(0, h * 0.5f, 0), {block - 4.0f, h, block - 4.0f});
                ++made;
            }
        }
    return made;
}

struct Level {
    std::unique_ptr<Engine> eng;
    std::mt19937 rng{7};
    std::vector<ReportCounter*> counters;

    Level() : eng(std::make_unique<Engine>()) {
        Engine& e = *eng;
        // 12 m blocks with 8 m streets on 140 m: 7 x 7 blocks, 99 volumes; the rest are
        // bollards along the streets, up to 200 static volumes.
        int made = cityBlocks(e, 140.0f, 12.0f, 8.0f, 200);
        for (int i = 0; made < 200; ++i, ++made) {
            const float x = -66.0f + float(i % 20) * 6.9f;
            const float z = -66.0f + float(i / 20) * 20.0f;
            box(e, "Bollard", {x, 0.5f, z}, {0.3f, 1.0f, 0.3f});
        }
        // Zones every 20 m along the bus's lap, the square of streets from -46 to 54.
        for (int i = 0; i < 20; ++i) {
            const float u = float(i % 5) * 20.0f;
            const glm::vec3 at[4] = {{-46.0f + u, 1, -46}, {54, 1, -46.0f + u}, {54.0f - u, 1, 54}, {-46, 1, 54.0f - u}};
            SceneObject* z = box(e, "Zone", at[i / 5], {6, 2, 6}, true);
            counters.push_back(z->addComponent<ReportCounter>());
        }
        SceneObject* bus = box(e, "Bus", {-46.0f, 1.6f, -46.0f}, {2.5f, 3.0f, 10.0f});
        auto* rb = bus->addComponent<Rigidbody>();
        rb->setMass(8000.0f);
        rb->setConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
        bus->addComponent<LapDriver>();
        counters.push_back(bus->addComponent<ReportCounter>());

        Navigation& nav = e.service<Navigation>();
        nav.build();
        std::uniform_real_distribution<float> d(-60.0f, 60.0f);
        for (int i = 0; i < 60; ++i) {
            SceneObject* r = e.create("Rider");
            glm::vec3 p(d(rng), 0, d(rng));
            NavMeshHit hit;
            if (nav.samplePosition(p, hit, 10.0f)) p = hit.position;
            r->transform().setPosition(p + glm::vec3(0, 0.9f, 0));
            auto* cap = r->addComponent<CapsuleCollider>();
            cap->setRadius(0.3f);
            cap->setHeight(1.8f);
            r->addComponent<Rigidbody>()->setKinematic(true);
            auto* agent = r->addComponent<NavMeshAgent>();
            agent->setRadius(0.3f);
            agent->setBaseOffset(0.9f);
            agent->setSpeed(1.5f);
            auto* w = r->addComponent<Wanderer>();
            w->rng = &rng;
        }
        for (int i = 0; i < 100; ++i) e.frame(0.02f);  // settle
        e.service<Physics>().resetStats();
    }
};

void BM_LevelFrame(benchmark::State& state) {
    QuietLog quiet;
    LogSink* previous = Log::setSink(&quiet);
    Level level;
    Engine& e = *level.eng;
    Physics& physics = e.service<Physics>();
    long framesRun = 0;
    for (auto _ : state) {
        e.frame(0.02f);
        ++framesRun;
    }
    const Physics::Stats& s = physics.stats();
    const double steps = static_cast<double>(s.steps ? s.steps : 1);
    long reports = 0;
    for (auto* c : level.counters) reports += c->reports;
    state.counters["bullet_us"] = s.stepSeconds / steps * 1e6;
    state.counters["report_us"] = s.reportSeconds / steps * 1e6;
    state.counters["writeback_us"] = s.writeBackSeconds / steps * 1e6;
    state.counters["sync_us"] = s.syncSeconds / steps * 1e6;
    state.counters["report_share"] = s.stepSeconds > 0 ? s.reportSeconds / s.stepSeconds : 0.0;
    state.counters["reports_per_step"] = static_cast<double>(reports) / static_cast<double>(framesRun + 100);
    Log::setSink(previous);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_CityNavMeshBuild(benchmark::State& state) {
    QuietLog quiet;
    LogSink* previous = Log::setSink(&quiet);
    Engine e;
    // 400 m x 400 m: 16 x 16 blocks of 17 m with 8 m streets, a pavement and a building each.
    cityBlocks(e, 400.0f, 17.0f, 8.0f, 100000);
    Navigation& nav = e.service<Navigation>();
    nav.settings().partition = static_cast<NavMeshPartition>(state.range(0));
    nav.settings().tileSize = static_cast<int>(state.range(1));
    for (auto _ : state) {
        if (!nav.build()) state.SkipWithError("no navigation mesh");
    }
    state.counters["tiles"] = nav.tileCount();
    state.counters["polygons"] = nav.polygonCount();
    Log::setSink(previous);
}
BENCHMARK(BM_CityNavMeshBuild)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->ArgNames({"partition", "tile"})
    ->Args({static_cast<int>(NavMeshPartition::Layers), 128})
    ->Args({static_cast<int>(NavMeshPartition::Watershed), 128})
    ->Args({static_cast<int>(NavMeshPartition::Monotone), 128})
    ->Args({static_cast<int>(NavMeshPartition::Layers), 256});

}  // namespace

BENCHMARK_MAIN();

// Loading a scene file of 10,000 objects, each with one component with a few fields (target:
// under 100 ms per load).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/SceneFile.h"

namespace {

// Builds a 10,000-object scene once as JSON text, then times loading it straight from memory and
// by scene name through a temporary file. Both loops make a new engine for each iteration with the
// clock stopped, so only the load is timed. The fields listed in describe are the keys makeScene
// writes, so the two must change together.
class BenchRider : public engine::Component {
    ENGINE_COMPONENT(BenchRider)
public:
    float Speed = 0.0f;
    int Seat = 0;
    std::string Destination;
    glm::vec3 Home{0.0f};
    engine::Ref<engine::SceneObject> Next;
    void describe(engine::FieldVisitor& v) override {
        FIELD(v, Speed);
        FIELD(v, Seat);
        FIELD(v, Destination);
        FIELD(v, Home);
        FIELD(v, Next);
    }
};

}  // namespace

ENGINE_REGISTER_COMPONENT(BenchRider)

namespace {

constexpr int kObjects = 10000;

// Groups of 100: a root and 99 children; every rider points at the next object (forward).
std::string makeScene() {
    std::string s = "{\"objects\": [\n";
    for (int i = 0; i < kObjects; ++i) {
        const std::string id = "o" + std::to_string(i);
        s += "  {\"id\": \"" + id + "\", \"name\": \"Rider " + std::to_string(i) + "\", \"tag\": \"Rider\", \"layer\": 2";
        // Object 257 gets parent o200; object 200 has none and is written before its children.
        if (i % 100 != 0) s += ", \"parent\": \"o" + std::to_string(i - i % 100) + "\"";
        s += ", \"transform\": {\"position\": [" + std::to_string(i % 100) + ", 0, " + std::to_string(i / 100) +
             "], \"rotation\": [0, 90, 0]}";
        // Object 257 gets seat 17 and points at o258; the modulo wraps the last object, 9999, back
        // to o0, so no reference dangles.
        s += ", \"components\": [{\"type\": \"BenchRider\", \"fields\": {\"Speed\": 2.5, \"Seat\": " + std::to_string(i % 40) +
             ", \"Destination\": \"Harbour\", \"Home\": [1, 2, 3], \"Next\": \"o" + std::to_string((i + 1) % kObjects) +
             "\"}}]}";
        s += (i + 1 < kObjects ? ",\n" : "\n");
    }
    s += "]}\n";
    return s;
}

const std::string& sceneText() {
    // Built on the first call and kept, so generating the text stays outside both timed loops.
    static const std::string text = makeScene();
    return text;
}

void BM_LoadSceneText(benchmark::State& state) {
    const std::string& text = sceneText();
    for (auto _ : state) {
        state.PauseTiming();
        auto eng = std::make_unique<engine::Engine>();
        state.ResumeTiming();
        engine::loadSceneText(*eng, text, "bench.json");
        benchmark::DoNotOptimize(eng->objectCount());
        state.PauseTiming();
        if (eng->objectCount() != kObjects) state.SkipWithError("wrong object count");
        // Destroyed while the clock is stopped; left to the end of the loop body, the teardown
        // would be timed.
        eng.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadSceneText)->Unit(benchmark::kMillisecond);

// The whole scene switch from a file on disk: read, check, build, wake.
void BM_LoadSceneNowFromFile(benchmark::State& state) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "busbot_scene_load_bench.json";
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before the first load.
    std::ofstream(path) << sceneText();
    for (auto _ : state) {
        state.PauseTiming();
        auto eng = std::make_unique<engine::Engine>();
        eng->addScene("Riders", path.string());
        state.ResumeTiming();
        eng->loadSceneNow("Riders");
        state.PauseTiming();
        eng.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadSceneNowFromFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

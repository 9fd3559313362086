// Cost of the engine's own frame dispatch for a scene of 10,000 objects with one component each,
// against a plain loop that calls the same functions through the same pointers.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/Engine.h"

namespace {

class Ticker : public engine::Component {
    ENGINE_COMPONENT(Ticker)
public:
    int updates = 0;
    int fixed = 0;
    void update() override { ++updates; }
    void fixedUpdate() override { ++fixed; }
};
ENGINE_REGISTER_COMPONENT(Ticker)

constexpr int kObjects = 10000;

// One frame of exactly one fixed step and one update, the 50 Hz case.
void BM_EngineFrame(benchmark::State& state) {
    engine::Engine eng;
    for (int i = 0; i < kObjects; ++i) eng.create("O")->addComponent<Ticker>();
    eng.frame(0.02f);
    for (auto _ : state) eng.frame(0.02f);
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(kObjects), benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainLoop(benchmark::State& state) {
    engine::Engine eng;
    std::vector<engine::Component*> comps;
    for (int i = 0; i < kObjects; ++i) comps.push_back(eng.create("O")->addComponent<Ticker>());
    for (auto _ : state) {
        for (engine::Component* c : comps) c->fixedUpdate();
        for (engine::Component* c : comps) c->update();
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(kObjects), benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

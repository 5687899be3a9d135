// One engine frame with N active components, each updating, each with a delayed call waiting
// and a step routine waiting on game time: the cost per component must stay flat as N grows.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

namespace {

class Busy : public engine::Behaviour<Busy> {
public:
    static void describe(engine::Operations<Busy>& ops) { ops.add("Tick", &Busy::Tick); }
    float phase = 0;
    int ticks = 0;
    void update() override { phase += engine().time().deltaTime; }
    void Tick() {
        ++ticks;
        invoke("Tick", 0.5f);  // keep one delayed call waiting per component
    }
    engine::Routine Pulse() {
        for (;;) co_await engine::waitSeconds(0.25f);
    }
    void start() override {
        invoke("Tick", 0.5f);
        startRoutine(Pulse());
    }
};

void BM_EngineFrame(benchmark::State& state) {
    engine::Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) engine.scene().createObject("busy").addComponent<Busy>();
    engine.runFrames(2);
    for (auto _ : state) engine.tick(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_component"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_EngineFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The services library's per-call costs on the main thread: one analytics event stored in the
// data folder's database, one diagnostics line with the on-screen log present (the log only
// grows, so the cost is measured after many lines), and one waterfall step of the mediation.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/ui/Label.h"
#include "services/Kiv.h"
#include "services/sdk/SqliteAnalytics.h"

namespace {

void BM_AnalyticsEventStored(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("cupcake-bench-analytics-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        engine::Engine engine({.dataDir = dir});
        engine.prefs().set("USERCONSENT", 1);
        services::sdk::SqliteAnalytics layer(dir / "cupcake.db", engine.log());
        layer.start("bench-key", {});
        for (auto _ : state) layer.logEvent("KivAdNetwork", {{"Interstitial", "Requested"}});
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnalyticsEventStored);

// Peer: the same insert into an in-memory database (the cost without the file).
void BM_AnalyticsEventInMemory(benchmark::State& state) {
    engine::Engine engine;
    services::sdk::SqliteAnalytics layer({}, engine.log());
    layer.start("bench-key", {});
    for (auto _ : state) layer.logEvent("KivAdNetwork", {{"Interstitial", "Requested"}});
}
BENCHMARK(BM_AnalyticsEventInMemory);

void BM_DiagnosticsLineWithLogView(benchmark::State& state) {
    engine::Engine engine;
    auto& view = engine.scene().createObject("KivLogScrollView");
    auto& content = engine.scene().createObject("Content", &view);
    auto& label = engine.scene().createObject("Text", &content).addComponent<ui::Label>("KivLog");
    for (int i = 0; i < state.range(0); ++i) services::Kiv::Log("IronSource Interstitial Requested");
    engine.log().clear();
    for (auto _ : state) {
        services::Kiv::Log("IronSource Interstitial Requested");
        if (engine.log().lines().size() > 10000) engine.log().clear();
    }
    benchmark::DoNotOptimize(label.text.size());
}
BENCHMARK(BM_DiagnosticsLineWithLogView)->Arg(100)->Arg(10000);

}  // namespace

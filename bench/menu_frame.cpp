// The main menu's frame and the game's start-up, each against its SDL peer:
//   BM_MenuFrame/W/H        one frame of the main menu, headless (updates, and drawing with
//                           SDL's software renderer into memory where the frame differs from
//                           the one before); "drawn" is the share of the screen a frame draws
//   BM_FullScreenBlit/W/H/M the peer of a frame: one full-screen texture copy with the same
//                           renderer onto a surface of the same size; M 0 a plain copy, 1 an
//                           opaque and 2 a translucent picture blended
//   BM_MenuFirstFrameInProcess  start-up inside the process: engine, scene, first frame
//   BM_StartupFirstFrame/M  `cupcake --frames 1` spawned as a real process, to the first frame
//                           it logs: M 1 headless, 0 in a window (SDL's current video driver),
//                           2 headless without the services library
//   BM_StartupEmptySdl      bench_empty_sdl (init, window, renderer, clear, present) spawned, to
//                           its "presented", on SDL's current video driver
//   BM_WarmStartVsEmptySdl  the figure with a target (bench/targets.tsv): a warm headless start
//                           (its data folder and raster cache filled by an earlier start) to its
//                           first frame, and bench_empty_sdl on SDL's dummy video driver (the
//                           headless game opens no display either) to its present, spawned in
//                           turn; x_peer is the game's median over the empty program's.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "bench/FullScreenCopy.h"
#include "bench/HeadlessGame.h"
#include "bench/Paired.h"
#include "bench/Spawn.h"
#include "engine/core/Engine.h"
#include "engine/platform/HeadlessPlatform.h"

namespace {

void BM_MenuFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const auto drawn = bench::drawnGame(state, w, h);
    if (!drawn) return;
    engine::Engine& engine = *drawn;
    engine.runSeconds(3);  // the menu's entrance is over, its pictures rasterised at this size
    const auto& platform = static_cast<const engine::HeadlessPlatform&>(engine.platform());
    double redrawn = 0;  // pixels drawn, over the frames
    for (auto _ : state) {
        engine.tick(1.0 / 60.0);
        redrawn += static_cast<double>(platform.redrawnPixels());
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The share of the screen a frame draws (the rest stands as the frame before left it).
    state.counters["drawn"] = redrawn / static_cast<double>(w) / h /
                              static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

// The in-process part of start-up: engine, headless drawing, scene and the first frame (its
// pictures rasterised for the first time). What BM_StartupFirstFrame adds to it is the
// process's own start (the dynamic loader's work on the libraries).
void BM_MenuFirstFrameInProcess(benchmark::State& state) {
    for (auto _ : state) {
        auto engine = std::make_unique<engine::Engine>(
            engine::EngineSettings{.assetsDir = std::filesystem::path(CUPCAKE_SOURCE_DIR) / "assets"});
        engine->log().setEcho(false, false);
        auto platform = std::make_unique<engine::HeadlessPlatform>(1024, 768);
        platform->enableRendering();
        engine->setPlatform(std::move(platform));
        engine->loadScene([](engine::Scene& scene) { app::buildGameScene(scene); });
        engine->tick(1.0 / 60.0);
        state.PauseTiming();  // tearing down is not part of start-up
        engine.reset();
        state.ResumeTiming();
    }
}

// range(2): 0 a plain copy (blend mode none), 1 an opaque picture through the alpha blend, 2 a
// translucent picture through the alpha blend.
void BM_FullScreenBlit(benchmark::State& state) {
    using Picture = bench::FullScreenCopy::Picture;
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int mode = static_cast<int>(state.range(2));
    bench::FullScreenCopy copy(w, h, bench::FullScreenCopy::Target::Surface,
                               mode == 0   ? Picture::Copied
                               : mode == 1 ? Picture::OpaqueBlended
                                           : Picture::TranslucentBlended);
    if (!copy.ready()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    state.SetLabel(mode == 0 ? "copy" : mode == 1 ? "blend, opaque" : "blend, translucent");
    for (auto _ : state) copy.frame();
}

void runStartup(benchmark::State& state, const std::vector<std::string>& args, const std::string& marker) {
    if (!std::filesystem::exists(args[0])) {
        state.SkipWithError(("build " + args[0] + " first").c_str());
        return;
    }
    for (auto _ : state) {
        const double s = bench::spawnAndRead(args, marker).secondsToMarker;
        if (s < 0) {
            state.SkipWithError(("no '" + marker + "' from " + args[0]).c_str());
            return;
        }
        state.SetIterationTime(s);
    }
}

std::string dataDir() {
    auto dir = std::filesystem::temp_directory_path() / "cupcake-bench-startup";
    std::filesystem::create_directories(dir);
    return dir.string();
}

enum class StartMode { Window = 0, Headless = 1, HeadlessNoServices = 2 };

// `cupcake --frames 1` on the benchmarks' own data folder, its log on its standard output.
std::vector<std::string> startupArgs(StartMode mode) {
    std::vector<std::string> args{(bench::binaryDir().parent_path() / "cupcake").string(),
                                  "--frames",
                                  "1",
                                  "--data-dir",
                                  dataDir(),
                                  "--log",
                                  "/dev/stdout"};
    if (mode != StartMode::Window) args.insert(args.begin() + 1, "--headless");
    if (mode == StartMode::HeadlessNoServices) args.push_back("--no-services");
    return args;
}

// range(0): a StartMode.
void BM_StartupFirstFrame(benchmark::State& state) {
    const auto mode = static_cast<StartMode>(state.range(0));
    state.SetLabel(mode == StartMode::Window     ? "window"
                   : mode == StartMode::Headless ? "headless"
                                                 : "headless, no services");
    runStartup(state, startupArgs(mode), "First frame drawn");
}

void BM_StartupEmptySdl(benchmark::State& state) {
    runStartup(state, {(bench::binaryDir() / "bench_empty_sdl").string()}, "presented");
}

void BM_WarmStartVsEmptySdl(benchmark::State& state) {
    const std::vector<std::string> game = startupArgs(StartMode::Headless);
    const std::vector<std::string> empty{(bench::binaryDir() / "bench_empty_sdl").string()};
    if (!std::filesystem::exists(game[0]) || !std::filesystem::exists(empty[0])) {
        state.SkipWithError("build cupcake and bench_empty_sdl first");
        return;
    }
    const char* was = std::getenv("SDL_VIDEODRIVER");
    const std::string driverBefore = was ? was : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const std::string gameMarker = "First frame drawn", emptyMarker = "presented";
    bench::spawnAndRead(game, gameMarker);  // fills the raster cache: the starts measured are warm
    std::vector<double> games, empties;
    for (auto _ : state) {
        const double g = bench::spawnAndRead(game, gameMarker).secondsToMarker;
        const double e = bench::spawnAndRead(empty, emptyMarker).secondsToMarker;
        if (g < 0 || e < 0) {
            state.SkipWithError("no first frame from the game or no present from bench_empty_sdl");
            break;
        }
        state.SetIterationTime(g);
        games.push_back(g);
        empties.push_back(e);
    }
    if (was) setenv("SDL_VIDEODRIVER", driverBefore.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
    if (games.empty()) return;
    const double peer = bench::medianOf(empties);
    state.counters["peer_us"] = peer * 1e6;
    state.counters["x_peer"] = peer > 0 ? bench::medianOf(games) / peer : 0;
}

}  // namespace

BENCHMARK(BM_MenuFrame)->Args({1024, 768})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScreenBlit)
    ->ArgsProduct({{1024}, {768}, {0, 1, 2}})
    ->ArgsProduct({{1920}, {1080}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuFirstFrameInProcess)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupFirstFrame)->Arg(1)->Arg(0)->Arg(2)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupEmptySdl)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmStartVsEmptySdl)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

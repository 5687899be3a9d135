// The main menu's frame in a window, all of it: the frame's updates, its partial redraw into the
// kept frame, the copy of the kept frame to the window and the present. Against its peer, one
// full-screen texture copy to a window of the same size and its present, measured in turn.
//   BM_WindowMenuFrame/W/H  the game's scene on the desktop platform, the window on SDL's dummy
//                           video driver with the software renderer: both sides draw with the
//                           same renderer into the same kind of window, and neither pays a
//                           display server (the dummy driver's present hands the pixels to no
//                           one), so the figure is the game's own share of a frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/GameScene.h"
#include "bench/FullScreenCopy.h"
#include "bench/Paired.h"
#include "engine/core/Engine.h"
#include "engine/platform/DesktopPlatform.h"

namespace {

void BM_WindowMenuFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto engine = std::make_unique<engine::Engine>(
        engine::EngineSettings{.assetsDir = std::filesystem::path(CUPCAKE_SOURCE_DIR) / "assets"});
    engine->log().setEcho(false, false);
    std::string error;
    auto platform = engine::DesktopPlatform::create({.width = w, .height = h, .forceSoftwareRenderer = true},
                                                    engine->log(), &error);
    if (!platform) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (platform->pixelWidth() != w || platform->pixelHeight() != h) {
        state.SkipWithError("the dummy window is not of the size asked for");
        return;
    }
    engine->setPlatform(std::move(platform));
    engine->loadScene([](engine::Scene& scene) { app::buildGameScene(scene); });
    engine->runSeconds(3);  // the menu's entrance is over, its pictures rasterised at this size
    bench::FullScreenCopy peer(w, h, bench::FullScreenCopy::Target::Window);
    if (!peer.ready()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    bench::runPaired(
        state, [&] { engine->tick(1.0 / 60.0); }, [&] { peer.frame(); });
}

}  // namespace

BENCHMARK(BM_WindowMenuFrame)->Args({1920, 1080})->Args({1024, 768})->UseManualTime()->Unit(benchmark::kMillisecond);

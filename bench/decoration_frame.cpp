// The decoration screen's frame, each figure against its peer run in turn (bench/Paired.h):
//   BM_DecorationFrame/W/H/B   one frame of the decoration screen (updates and drawing with SDL's
//                              software renderer into memory, every frame drawn as a window
//                              draws it) with B confetti bursts alive, against one full-screen
//                              copy with the same renderer onto a surface of the same size;
//                              counters x_peer and "drawn", the share of the screen a frame
//                              draws again
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>

#include "bench/FullScreenCopy.h"
#include "bench/HeadlessGame.h"
#include "bench/Paired.h"

namespace {

constexpr double kWarmBurstSeconds = 0.3;

void BM_DecorationFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int bursts = static_cast<int>(state.range(2));
    const auto drawn = bench::drawnGame(state, w, h);
    if (!drawn) return;
    engine::Engine& engine = *drawn;
    game::Decoration* deco = bench::openDecoration(state, engine, 3);  // its entrance over, its pictures rasterised
    if (!deco) return;
    for (int i = 0; i < 8 * bursts; ++i) {  // the confetti's pictures rasterised and turned once
        deco->ShowParticles();
        engine.runSeconds(kWarmBurstSeconds);
    }
    bench::FullScreenCopy peer(w, h);
    if (!peer.ready()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    const auto& platform = static_cast<const engine::HeadlessPlatform&>(engine.platform());
    // A burst lives about 2.2 s: one started every 2.2 / bursts seconds keeps `bursts` of them
    // alive.
    constexpr double kBurstSeconds = 2.2;
    double redrawn = 0, sinceBurst = 1e9;
    int frame = 0;
    bench::runPaired(
        state,
        [&] {
            if (bursts > 0 && (sinceBurst += 1.0 / 60.0) >= kBurstSeconds / bursts) {
                deco->ShowParticles();
                sinceBurst = 0;
            }
            engine.tick(1.0 / 60.0);
            redrawn += static_cast<double>(platform.redrawnPixels());
            ++frame;
        },
        [&] { peer.frame(); });
    state.counters["drawn"] = redrawn / static_cast<double>(w) / h / std::max(1, frame);
}

}  // namespace

BENCHMARK(BM_DecorationFrame)
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 4})
    ->Args({3840, 2160, 4})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

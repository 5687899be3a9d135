// The decoration screen's frame, each figure against its peer run in turn (bench/Paired.h):
//   BM_DecorationFrame/W/H/B   one frame of the decoration screen (updates and drawing with SDL's
//                              software renderer into memory, every frame drawn as a window
//                              draws it) with B confetti bursts alive, against one full-screen
//                              copy with the same renderer onto a surface of the same size;
//                              counters x_peer and "drawn", the share of the screen a frame
//                              draws again
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <vector>

#include "bench/HeadlessGame.h"
#include "bench/Paired.h"
#include "game/decoration/Decoration.h"
#include "game/shell/GameNavigationController.h"

namespace {

constexpr double kWarmBurstSeconds = 0.3;

// One full-screen texture copy onto a surface of w x h, as the menu benchmark's peer.
struct FullScreenCopy {
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* picture = nullptr;

    FullScreenCopy(int w, int h) {
        target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
        if (!renderer) return;
        picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        std::vector<Uint32> pixels(static_cast<std::size_t>(w) * h);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | (static_cast<Uint32>(i * 2654435761u) >> 8);
        SDL_UpdateTexture(picture, nullptr, pixels.data(), w * 4);
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    }
    ~FullScreenCopy() {
        if (picture) SDL_DestroyTexture(picture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
    }
    void draw() {
        SDL_RenderCopy(renderer, picture, nullptr, nullptr);
        SDL_RenderFlush(renderer);
    }
};

void BM_DecorationFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int bursts = static_cast<int>(state.range(2));
    const auto drawn = bench::drawnGame(state, w, h);
    if (!drawn) return;
    engine::Engine& engine = *drawn;
    engine.runSeconds(1);
    auto* nav = game::GameNavigationController::Instance();
    nav->PushPanel(game::GameState::Decoration);
    engine.runSeconds(3);  // its entrance is over, its pictures rasterised at this size
    auto* deco = dynamic_cast<game::Decoration*>(nav->shownPanel(game::GameState::Decoration));
    if (!deco) {
        state.SkipWithError("no decoration screen");
        return;
    }
    for (int i = 0; i < 8 * bursts; ++i) {  // the confetti's pictures rasterised and turned once
        deco->ShowParticles();
        engine.runSeconds(kWarmBurstSeconds);
    }
    FullScreenCopy peer(w, h);
    if (!peer.renderer) {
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
        [&] { peer.draw(); });
    state.counters["drawn"] = redrawn / static_cast<double>(w) / h / std::max(1, frame);
}

}  // namespace

BENCHMARK(BM_DecorationFrame)
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 4})
    ->Args({3840, 2160, 4})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

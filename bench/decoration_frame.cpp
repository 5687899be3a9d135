// The decoration screen's frame, each figure against its peer run in turn (bench/Paired.h):
//   BM_DecorationFrame/W/H/B   one frame of the decoration screen (updates and drawing with SDL's
//                              software renderer into memory, every frame drawn as a window
//                              draws it) with B confetti bursts alive, against one full-screen
//                              copy with the same renderer onto a surface of the same size;
//                              counters x_peer, "drawn", the share of the screen a frame
//                              draws again, and "pieces", the confetti pieces alive a frame
//                              (a burst is 80)
//   BM_ToppingTaps/W/H         20 taps on toppings in 2 s (one every 6 frames of 60 Hz, each a
//                              confetti shower and a topping on the cupcake), through the
//                              platform's input as a finger would; every frame of those 2 s
//                              timed, the benchmark's time the slowest of them. Each topping
//                              was tapped once before (its picture rasterised at this size),
//                              as in a game a minute old; counter first_ms: the slowest frame of
//                              the taps that drew them first
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/FullScreenCopy.h"
#include "bench/HeadlessGame.h"
#include "bench/Paired.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/UiSystem.h"

namespace {

constexpr double kWarmBurstSeconds = 0.3;

// The particles alive in the shown scene's emitters.
std::size_t livePieces(engine::Engine& engine) {
    std::size_t n = 0;
    engine.scene().forEachObject([&](engine::SceneObject& o) {
        if (o.activeInHierarchy())
            if (const auto* e = o.getComponent<ui::ParticleEmitter>()) n += e->particles().size();
        return true;
    });
    return n;
}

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
    double sinceBurst = 1e9;
    const auto frameWithBursts = [&] {
        if (bursts > 0 && (sinceBurst += 1.0 / 60.0) >= kBurstSeconds / bursts) {
            deco->ShowParticles();
            sinceBurst = 0;
        }
        engine.tick(1.0 / 60.0);
    };
    // The warming bursts, closer together, gone and the shower at its steady number of bursts
    // (a piece lives up to 2.8 s) before the frames are timed.
    for (int i = 0; i < 3 * 60; ++i) frameWithBursts();
    double redrawn = 0, pieces = 0;
    int frame = 0;
    bench::runPaired(
        state,
        [&] {
            frameWithBursts();
            redrawn += static_cast<double>(platform.redrawnPixels());
            ++frame;
        },
        [&] { peer.frame(); }, [&] { pieces += static_cast<double>(livePieces(engine)); });
    state.counters["drawn"] = redrawn / static_cast<double>(w) / h / std::max(1, frame);
    state.counters["pieces"] = pieces / std::max(1, frame);
}

// The toppings shown on the grid's first page, to tap.
constexpr int kToppingsShown = 6;
constexpr int kTaps = 20;
constexpr int kFramesBetweenTaps = 6;  // 20 taps in 2 s at 60 Hz

bool below(const engine::SceneObject& o, const std::string& ancestor) {
    for (const engine::SceneObject* p = o.parent(); p; p = p->parent())
        if (p->name == ancestor) return true;
    return false;
}

// The shown object called `name` (below one called `under`, when given).
engine::SceneObject* shownObject(engine::Engine& engine, const std::string& name, const std::string& under = "") {
    engine::SceneObject* found = nullptr;
    engine.scene().forEachObject([&](engine::SceneObject& o) {
        if (o.name == name && o.activeInHierarchy() && (under.empty() || below(o, under))) found = &o;
        return found == nullptr;
    });
    return found;
}

// Taps `o` where it is on the screen, through the platform's input.
void tap(engine::Engine& engine, engine::HeadlessPlatform& platform, engine::SceneObject& o) {
    auto& ui = engine.get<ui::UiSystem>();
    platform.tap(ui.uiToScreen(ui.screenCentreOf(o)));
}

// The slowest of the frames of 2 s with a tap on a topping every 6 frames, in seconds; 0 when a
// topping is not shown.
double slowestFrameOfTaps(engine::Engine& engine, engine::HeadlessPlatform& platform) {
    using Clock = std::chrono::steady_clock;
    double slowest = 0;
    for (int frame = 0; frame < kTaps * kFramesBetweenTaps; ++frame) {
        if (frame % kFramesBetweenTaps == 0) {
            const std::string name = std::to_string(frame / kFramesBetweenTaps % kToppingsShown + 1);
            engine::SceneObject* topping = shownObject(engine, name, "Toppings");
            if (!topping) return 0;
            tap(engine, platform, *topping);
        }
        const auto t0 = Clock::now();
        engine.tick(1.0 / 60.0);
        slowest = std::max(slowest, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return slowest;
}

void BM_ToppingTaps(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const auto drawn = bench::drawnGame(state, w, h);
    if (!drawn) return;
    engine::Engine& engine = *drawn;
    auto& platform = static_cast<engine::HeadlessPlatform&>(engine.platform());
    game::Decoration* deco = bench::openDecoration(state, engine, 3);
    if (!deco) return;
    engine::SceneObject* tab = shownObject(engine, "ToppingsTab");
    if (!tab) {
        state.SkipWithError("no toppings tab on the decoration screen");
        return;
    }
    tap(engine, platform, *tab);
    engine.runSeconds(1);
    const auto clearUp = [&] {  // the toppings taken off again, the confetti gone
        for (int i = 0; i < kTaps; ++i) deco->DeleteBtnClicked();
        engine.runSeconds(3);
    };
    const double first = slowestFrameOfTaps(engine, platform);
    clearUp();
    double slowest = 0;
    for (auto _ : state) {
        const double s = slowestFrameOfTaps(engine, platform);
        if (s == 0) {
            state.SkipWithError("a topping is not shown");
            return;
        }
        state.SetIterationTime(s);
        slowest = std::max(slowest, s);
        clearUp();
    }
    state.counters["first_ms"] = first * 1e3;
    state.counters["slowest_ms"] = slowest * 1e3;
}

}  // namespace

BENCHMARK(BM_DecorationFrame)
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 4})
    ->Args({3840, 2160, 4})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ToppingTaps)->Args({1920, 1080})->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The UI renderer on SDL's software renderer: a menu-like scene (full-screen background,
// title, three round buttons, the button menu, a label) drawn at 1024 x 768 and 1920 x 1080,
// against its peer, one full-screen software blit of the same size. Rasters are cached, so
// after the first frame a frame is blits of ready textures plus the walk over the scene.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Picture.h"
#include "engine/ui/TweenScale.h"

namespace {

struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    Target(int w, int h) {
        SDL_Init(SDL_INIT_VIDEO);
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~Target() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

void buildMenu(engine::Engine& e) {
    auto picture = [&](const char* art, engine::Vec2 at, engine::Vec2 size, int depth) -> engine::SceneObject& {
        auto& o = e.scene().createObject(art);
        o.transform.localPosition = {at.x, at.y, 0};
        auto& p = o.addComponent<ui::Picture>(art);
        p.size = size;
        p.depth = depth;
        return o;
    };
    picture("menu/background", {0, 0}, {1366, 768}, 0);
    picture("menu/title", {0, 150}, {620, 470}, 1);
    auto& play = picture("menu/play", {0, -170}, {220, 220}, 2);
    // The Play button pulses, as on the real menu: its raster size changes every frame.
    play.addComponent<ui::TweenScale>(ui::TweenDef{.duration = 0.8f, .style = ui::TweenStyle::PingPong},
                                      engine::Vec3{1, 1, 1}, engine::Vec3{1.08f, 1.08f, 1});
    picture("menu/more_games", {-300, -220}, {140, 140}, 2);
    picture("menu/rate_us", {300, -220}, {140, 140}, 2);
    const char* buttons[] = {"ui/button_menu", "ui/button_home", "ui/button_replay", "ui/button_sound"};
    for (int i = 0; i < 4; ++i) picture(buttons[i], {440.0f - 120 * i, 320}, {110, 110}, 3);
    auto& label = e.scene().createObject("version").addComponent<ui::Label>("Cupcakes 1.0", 20.0f);
    label.object().transform.localPosition = {-400, -360, 0};
    label.size = {200, 30};
}

void BM_MenuFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    engine::EngineSettings settings;
    settings.assetsDir = std::string(CUPCAKE_SOURCE_DIR) + "/assets";
    engine::Engine e(settings);
    e.input().setScreenSize(w, h);
    buildMenu(e);
    Target target(w, h);
    ui::UiRenderer renderer;
    for (int i = 0; i < 60; ++i) {  // warm the caches through a whole pulse
        e.tick(1.0 / 60);
        renderer.renderFrame(e, target.renderer, w, h);
    }
    for (auto _ : state) {
        e.tick(1.0 / 60);
        renderer.renderFrame(e, target.renderer, w, h);
    }
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["rasterisations"] = renderer.stats().rasterisations;
}

// The peer: one full-screen blit of a ready texture onto the same software target.
void BM_FullScreenBlit(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Target target(w, h);
    SDL_Texture* tex = SDL_CreateTexture(target.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, 0xFF8FD3FFu);
    SDL_UpdateTexture(tex, nullptr, pixels.data(), w * 4);
    for (auto _ : state) {
        SDL_RenderCopy(target.renderer, tex, nullptr, nullptr);
        benchmark::DoNotOptimize(target.surface->pixels);
    }
    SDL_DestroyTexture(tex);
}

}  // namespace

BENCHMARK(BM_MenuFrame)->Args({1024, 768})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullScreenBlit)->Args({1024, 768})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

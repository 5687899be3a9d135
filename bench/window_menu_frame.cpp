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
#include <vector>

#include "app/GameScene.h"
#include "bench/Paired.h"
#include "engine/core/Engine.h"
#include "engine/platform/DesktopPlatform.h"

namespace {

// A window of w x h on the dummy driver with a full-screen picture to copy onto it.
class CopyToWindow {
public:
    CopyToWindow(int w, int h) {
        window_ = SDL_CreateWindow("peer", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, 0);
        renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        if (!renderer_) return;
        picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        std::vector<Uint32> pixels(static_cast<std::size_t>(w) * h);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | (static_cast<Uint32>(i * 2654435761u) >> 8);
        SDL_UpdateTexture(picture_, nullptr, pixels.data(), w * 4);
        SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
    }
    ~CopyToWindow() {
        if (picture_) SDL_DestroyTexture(picture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }
    CopyToWindow(const CopyToWindow&) = delete;
    CopyToWindow& operator=(const CopyToWindow&) = delete;

    bool ready() const { return picture_ != nullptr; }
    void frame() {
        SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* picture_ = nullptr;
};

void BM_WindowMenuFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto engine = std::make_unique<engine::Engine>(
        engine::EngineSettings{.assetsDir = std::filesystem::path(CUPCAKE_SOURCE_DIR) / "assets"});
    engine->log().setEcho(false, false);
    std::string error;
    auto platform = engine::DesktopPlatform::create({.width = w, .height = h, .forceSoftwareRenderer = true}, engine->log(), &error);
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
    CopyToWindow peer(w, h);
    if (!peer.ready()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    bench::runPaired(state, [&] { engine->tick(1.0 / 60.0); }, [&] { peer.frame(); });
}

}  // namespace

BENCHMARK(BM_WindowMenuFrame)->Args({1920, 1080})->Args({1024, 768})->UseManualTime()->Unit(benchmark::kMillisecond);

#include "engine/platform/FrameDrawing.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/media/PictureFiles.h"
#include "engine/platform/SdlMemory.h"

#if __has_include("engine/render/UiRenderer.cpp")
#include "engine/render/UiRenderer.h"
#define CUPCAKE_HAVE_UI_RENDERER 1
#endif

namespace engine {

struct FrameDrawer::Impl {
#ifdef CUPCAKE_HAVE_UI_RENDERER
    ui::UiRenderer ui;
    std::size_t rasterBytes = 0;  // the renderer's art after the frame before
    int rasterisations = 0;       // the renderer's rasters made by the last time pages went back
    long framesSinceReturn = 0;
#endif
};

FrameDrawer::FrameDrawer() : impl_(std::make_unique<Impl>()) {}
FrameDrawer::~FrameDrawer() = default;

void FrameDrawer::draw(Engine& engine, SDL_Renderer* renderer, int pixelWidth, int pixelHeight,
                       bool targetKeepsLastFrame) {
#ifdef CUPCAKE_HAVE_UI_RENDERER
    impl_->ui.renderFrame(engine, renderer, pixelWidth, pixelHeight, targetKeepsLastFrame);
#else
    (void)targetKeepsLastFrame;
    // Until the toolkit draws: the soft cream behind the art.
    (void)engine;
    (void)pixelWidth;
    (void)pixelHeight;
    SDL_SetRenderDrawColor(renderer, 0xFF, 0xF3, 0xD6, 0xFF);
    SDL_RenderClear(renderer);
#endif
}

void FrameDrawer::prepare(Engine& engine, SDL_Renderer* renderer, int pixelWidth, int pixelHeight) {
#ifdef CUPCAKE_HAVE_UI_RENDERER
    impl_->ui.prepareFrame(engine, renderer, pixelWidth, pixelHeight);
    // A quarter screen of art let go at once: a screen was left, and what it held on the heap
    // was freed with it. Its pages go back to the system rather than wait in malloc's heap. So
    // do those of drawing art (the drawing threads' documents and scratch), at most twice a
    // second while art is drawn.
    constexpr long kFramesBetweenReturns = 30;
    const std::size_t art = impl_->ui.stats().rasterBytes;
    const int drawn = impl_->ui.stats().rasterisations;
    ++impl_->framesSinceReturn;
    if (art + static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight) < impl_->rasterBytes ||
        (drawn != impl_->rasterisations && impl_->framesSinceReturn >= kFramesBetweenReturns)) {
        returnFreedPages();
        impl_->rasterisations = drawn;
        impl_->framesSinceReturn = 0;
    }
    impl_->rasterBytes = art;
#else
    draw(engine, renderer, pixelWidth, pixelHeight);
#endif
}

void FrameDrawer::play(bool targetKeepsLastFrame) {
#ifdef CUPCAKE_HAVE_UI_RENDERER
    impl_->ui.playFrame(targetKeepsLastFrame);
#else
    (void)targetKeepsLastFrame;
#endif
}

long FrameDrawer::redrawnPixels() const {
#ifdef CUPCAKE_HAVE_UI_RENDERER
    return impl_->ui.stats().redrawnPixels;
#else
    return 0;
#endif
}

void FrameDrawer::setTargetSurface(SDL_Surface* surface) {
#ifdef CUPCAKE_HAVE_UI_RENDERER
    impl_->ui.setTargetSurface(surface);
#else
    (void)surface;
#endif
}

void FrameDrawer::clear() {
#ifdef CUPCAKE_HAVE_UI_RENDERER
    impl_->ui.clear();
#endif
}

std::optional<ScreenPixels> readPixels(SDL_Renderer* renderer, std::string* error) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        if (error) *error = SDL_GetError();
        return std::nullopt;
    }
    ScreenPixels out;
    out.width = w;
    out.height = h;
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    out.rgba.resize(row * static_cast<std::size_t>(h));
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), static_cast<int>(row)) != 0) {
        if (error) *error = SDL_GetError();
        return std::nullopt;
    }
    // SDL reads top row first; our buffers keep row 0 at the bottom. Turned over where they
    // lie: a second screen-sized buffer is not needed.
    for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(out.rgba.begin() + static_cast<std::ptrdiff_t>(row) * top,
                         out.rgba.begin() + static_cast<std::ptrdiff_t>(row) * (top + 1),
                         out.rgba.begin() + static_cast<std::ptrdiff_t>(row) * bottom);
    return out;
}

bool writePNG(const ScreenPixels& pixels, const std::filesystem::path& file, std::string* error) {
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgba.size() != static_cast<std::size_t>(pixels.width) * pixels.height * 4) {
        if (error) *error = "no pixels to write";
        return false;
    }
    std::string why;
    const bool ok = savePngPixels(pixels.rgba.data(), pixels.width, pixels.height, file, why);
    if (!ok && error) *error = why;
    return ok;
}

}  // namespace engine

#pragma once
// The peer of the frame benchmarks: one full-screen texture copy with SDL's software renderer,
// onto a surface in memory (as the headless game draws) or onto a window with its present (as
// the desktop game draws).
#include <SDL.h>

#include <cstddef>
#include <vector>

namespace bench {

class FullScreenCopy {
public:
    enum class Target { Surface, Window };
    enum class Picture { Copied, OpaqueBlended, TranslucentBlended };

    // A noisy picture of w x h and the renderer it is copied with; ready() tells whether SDL
    // gave both (SDL_GetError says why not). A Window target needs SDL's video started.
    FullScreenCopy(int w, int h, Target target = Target::Surface, Picture picture = Picture::Copied) {
        if (target == Target::Window) {
            window_ = SDL_CreateWindow("peer", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, 0);
            renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        } else {
            surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        }
        if (!renderer_) return;
        picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!picture_) return;
        const Uint32 alpha = picture == Picture::TranslucentBlended ? 0xC0000000u : 0xFF000000u;
        std::vector<Uint32> pixels(static_cast<std::size_t>(w) * h);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = alpha | (static_cast<Uint32>(i * 2654435761u) >> 8);
        SDL_UpdateTexture(picture_, nullptr, pixels.data(), w * 4);
        SDL_SetTextureBlendMode(picture_, picture == Picture::Copied ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    ~FullScreenCopy() {
        if (picture_) SDL_DestroyTexture(picture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    FullScreenCopy(const FullScreenCopy&) = delete;
    FullScreenCopy& operator=(const FullScreenCopy&) = delete;

    bool ready() const { return picture_ != nullptr; }

    // One copy of the whole picture, flushed to the surface or presented in the window.
    void frame() {
        SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
        if (window_) SDL_RenderPresent(renderer_);
        else SDL_RenderFlush(renderer_);
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* picture_ = nullptr;
};

}  // namespace bench

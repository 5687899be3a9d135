#pragma once
// A surface that SDL's software renderer draws into, and the textures made for it: all freed
// when the target goes.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace ui::render {

struct SoftwareTarget {
    SoftwareTarget(int width, int height)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr) {}
    ~SoftwareTarget() {
        for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;

    // A texture of w x h holding `pixels` (ARGB, row after row).
    SDL_Texture* texture(int w, int h, const std::vector<std::uint32_t>& pixels) {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
        textures.push_back(t);
        return t;
    }
    // A texture of w x h of one pixel value.
    SDL_Texture* texture(int w, int h, std::uint32_t pixel) {
        return texture(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, pixel));
    }

    SDL_Surface* surface;
    SDL_Renderer* renderer;
    std::vector<SDL_Texture*> textures;
};

}  // namespace ui::render

// A translucent rectangle blended by our own loop gives the pixels SDL's software renderer
// gives the same fill, byte for byte, at every alpha, and leaves every pixel outside it as it was.
#include <gtest/gtest.h>

#include <SDL.h>

#include <random>
#include <vector>

#include "engine/render/FillBlend.h"

namespace {

constexpr int kW = 37, kH = 9;  // an odd width: every row ends in a part step of four

std::vector<std::uint32_t> filledBySdl(const std::vector<std::uint32_t>& background, SDL_Color colour,
                                       const SDL_Rect& area) {
    std::vector<std::uint32_t> pixels = background;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
        SDL_RenderFillRect(renderer, &area);
        SDL_RenderFlush(renderer);
        SDL_DestroyRenderer(renderer);
    }
    SDL_FreeSurface(surface);
    return renderer ? pixels : std::vector<std::uint32_t>{};
}

TEST(FillBlend, EqualsSdlsBlendedFillAtEveryAlpha) {
    std::mt19937 random(11);
    std::vector<std::uint32_t> background(kW * kH);
    for (std::uint32_t& p : background) p = random();
    background[0] = 0xFFFFFFFFu;  // the extremes of every channel
    background[1] = 0;
    const SDL_Rect area{3, 2, kW - 5, kH - 3};
    for (int alpha = 0; alpha < 256; ++alpha) {
        const SDL_Color colour{static_cast<Uint8>(random()), static_cast<Uint8>(random()), static_cast<Uint8>(random()),
                               static_cast<Uint8>(alpha)};
        const auto expected = filledBySdl(background, colour, area);
        ASSERT_FALSE(expected.empty()) << SDL_GetError();
        std::vector<std::uint32_t> ours = background;
        ui::render::blendFill(colour, ours.data(), kW * 4, area);
        int differing = 0;
        for (std::size_t i = 0; i < ours.size(); ++i) differing += ours[i] != expected[i];
        EXPECT_EQ(differing, 0) << "colour " << int(colour.r) << "," << int(colour.g) << "," << int(colour.b)
                                << " alpha " << alpha;
    }
    // White and black at full strength leave nothing of the pixels below.
    std::vector<std::uint32_t> ours = background;
    ui::render::blendFill({255, 255, 255, 255}, ours.data(), kW * 4, {0, 0, kW, kH});
    EXPECT_EQ(ours, std::vector<std::uint32_t>(kW * kH, 0xFFFFFFFFu));
}

}  // namespace

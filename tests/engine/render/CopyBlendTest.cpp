// A picture blended by our own loop gives the pixels SDL's blitter gives the same surface in
// blend mode BLEND, byte for byte, past the target's edges and cut to any rectangle.
#include <gtest/gtest.h>

#include <SDL.h>

#include <random>
#include <vector>

#include "engine/render/CopyBlend.h"

namespace {

constexpr int kW = 45, kH = 21;  // odd sizes: every row ends in a part step of four
constexpr int kFrameW = 90, kFrameH = 40;

TEST(CopyBlend, EqualsSdlsBlitCutToAnyRectangle) {
    if (!ui::render::blendCopyIsSdls()) GTEST_SKIP() << "this SDL blends otherwise: copies are left to it";
    std::mt19937 random(5);
    std::vector<std::uint32_t> source(kW * kH), background(kFrameW * kFrameH);
    for (std::uint32_t& p : source) {
        p = random();
        if (p % 3 == 0) p &= 0x00FFFFFFu;  // clear pixels among the others
        if (p % 5 == 0) p |= 0xFF000000u;  // and opaque ones
    }
    for (std::uint32_t& p : background) p = random();
    struct Case {
        int x, y;
        SDL_Rect clip;
    };
    const Case cases[] = {
        {5, 3, {0, 0, kFrameW, kFrameH}},
        {-7, -4, {0, 0, kFrameW, kFrameH}},  // past the top left corner
        {60, 30, {0, 0, kFrameW, kFrameH}},  // past the bottom right
        {10, 8, {13, 9, 30, 11}},            // cut to a rectangle inside it
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> ours = background, sdls = background;
        ui::render::blendCopy(source.data(), kW, kH, c.x, c.y, ours.data(), kFrameW * 4, c.clip);
        SDL_Surface* from =
            SDL_CreateRGBSurfaceWithFormatFrom(source.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* onto = SDL_CreateRGBSurfaceWithFormatFrom(sdls.data(), kFrameW, kFrameH, 32, kFrameW * 4,
                                                               SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(from && onto) << SDL_GetError();
        SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_BLEND);
        SDL_SetClipRect(onto, &c.clip);
        SDL_Rect dst{c.x, c.y, kW, kH};
        SDL_BlitSurface(from, nullptr, onto, &dst);
        SDL_FreeSurface(from);
        SDL_FreeSurface(onto);
        int differing = 0;
        for (std::size_t i = 0; i < ours.size(); ++i) differing += ours[i] != sdls[i];
        EXPECT_EQ(differing, 0) << "at " << c.x << "," << c.y;
        EXPECT_NE(ours, background) << "something was blended";
    }
}

}  // namespace

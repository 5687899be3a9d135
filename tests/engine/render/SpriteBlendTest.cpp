// Sprites blended by our own loop give the pixels SDL's software renderer gives the same copy
// with a colour or alpha mod, byte for byte, cut to any rectangle, and leave every pixel
// outside the sprite's rows and its clear pixels as they were.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/render/SpriteBlend.h"

namespace {

using ui::render::blendSprite;
using ui::render::blendStretched;
using ui::render::SpritePixels;
using ui::render::StretchedPixels;

constexpr int kW = 67, kH = 23;  // odd sizes: every row ends in a part step of four

// Each test runs with rows blended eight pixels a step (where this processor can) and four.
class SpriteBlend : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { ui::render::blendEightAStep(GetParam()); }
    void TearDown() override { ui::render::blendEightAStep(true); }
};
INSTANTIATE_TEST_SUITE_P(Steps, SpriteBlend, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& step) { return step.param ? "Eight" : "Four"; });

struct Frame {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 96, 40, 32, SDL_PIXELFORMAT_ARGB8888);
    ~Frame() { SDL_FreeSurface(surface); }
    std::uint32_t* pixels() const { return static_cast<std::uint32_t*>(surface->pixels); }
    std::vector<std::uint32_t> copy() const { return {pixels(), pixels() + surface->w * surface->h}; }
};

// How many pixels of two frames of one size differ.
int differingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
    return differing;
}

TEST_P(SpriteBlend, EqualsSdlsCopyWithModsCutToAnyRectangle) {
    std::mt19937 random(7);
    std::vector<std::uint32_t> source(kW * kH);
    for (std::uint32_t& p : source) {
        p = random();
        if (p % 5 == 0) p &= 0x00FFFFFFu;  // clear pixels among the others
        if (p % 7 == 0) p |= 0xFF000000u;  // and opaque ones
    }
    for (int x = 0; x < 9; ++x) source[static_cast<std::size_t>(x)] &= 0x00FFFFFFu;  // a row that starts clear
    const SpritePixels sprite = SpritePixels::of(source, kW, kH);
    std::vector<std::uint32_t> background(96 * 40);
    for (std::uint32_t& p : background) p = random() | (random() % 2 ? 0xFF000000u : 0);

    struct Case {
        SDL_Color mod;
        int x, y;
        SDL_Rect clip;
    };
    const Case cases[] = {
        {{255, 255, 255, 255}, 5, 3, {0, 0, 96, 40}},  // no mod: another blitter
        {{255, 255, 255, 255}, 30, 12, {31, 18, 29, 13}}, {{255, 255, 255, 254}, 5, 3, {0, 0, 96, 40}},
        {{255, 255, 255, 128}, -7, -4, {0, 0, 96, 40}},  // past the top left corner
        {{200, 90, 255, 255}, 40, 20, {0, 0, 96, 40}},   // tinted, past the bottom right
        {{255, 255, 255, 1}, 10, 8, {13, 9, 30, 11}},    // cut to a rectangle inside it
        {{17, 255, 131, 77}, 12, 2, {3, 1, 50, 30}},
    };
    for (const Case& c : cases) {
        Frame ours, sdls;
        std::copy(background.begin(), background.end(), ours.pixels());
        std::copy(background.begin(), background.end(), sdls.pixels());
        blendSprite(sprite, c.x, c.y, c.mod, ours.pixels(), ours.surface->pitch, c.clip);

        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdls.surface);
        ASSERT_TRUE(renderer) << SDL_GetError();
        SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kW, kH);
        SDL_UpdateTexture(texture, nullptr, source.data(), kW * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture, c.mod.r, c.mod.g, c.mod.b);
        SDL_SetTextureAlphaMod(texture, c.mod.a);
        SDL_RenderSetClipRect(renderer, &c.clip);
        const SDL_Rect dst{c.x, c.y, kW, kH};
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
        SDL_RenderFlush(renderer);
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);

        const auto a = ours.copy(), b = sdls.copy();
        EXPECT_EQ(differingPixels(a, b), 0) << "mod " << int(c.mod.r) << "," << int(c.mod.g) << "," << int(c.mod.b)
                                            << "," << int(c.mod.a) << " at " << c.x << "," << c.y;
        EXPECT_NE(a, background) << "something was blended";
    }
}

TEST_P(SpriteBlend, StretchedEqualsSdlsStretchedCopyOfALinearlyFilteredTexture) {
    std::mt19937 random(11);
    std::vector<std::uint32_t> source(kW * kH);
    for (std::uint32_t& p : source) {
        p = random();
        if (p % 5 == 0) p &= 0x00FFFFFFu;
        if (p % 7 == 0) p |= 0xFF000000u;
    }
    const auto picture = std::make_shared<const SpritePixels>(SpritePixels::of(source, kW, kH));
    std::vector<std::uint32_t> background(96 * 40);
    for (std::uint32_t& p : background) p = random() | (random() % 2 ? 0xFF000000u : 0);

    struct Case {
        SDL_FRect dst;  // floats as the renderer is given them
        SDL_Color mod;
    };
    const Case cases[] = {
        {{3.7f, 2.2f, 80.9f, 30.4f}, {255, 255, 255, 255}},   // larger both ways, no mod
        {{10.0f, 5.0f, 41.5f, 11.9f}, {255, 255, 255, 255}},  // smaller
        {{0.4f, 0.0f, 67.0f, 37.3f}, {200, 90, 255, 255}},    // taller only, tinted
        {{20.9f, 9.9f, 70.2f, 23.0f}, {255, 255, 255, 77}},   // wider only, faded
        {{50.5f, 30.5f, 1.9f, 1.2f}, {17, 255, 131, 200}},    // down to a pixel
    };
    const auto sameAsSdl = [&](const Case& c, StretchedPixels& kept) {
        Frame ours, sdls;
        std::copy(background.begin(), background.end(), ours.pixels());
        std::copy(background.begin(), background.end(), sdls.pixels());
        const SDL_Rect placed{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), static_cast<int>(c.dst.w),
                              static_cast<int>(c.dst.h)};
        EXPECT_TRUE(blendStretched(picture, placed, c.mod, ours.pixels(), ours.surface->pitch, {0, 0, 96, 40}, kept));

        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdls.surface);
        EXPECT_TRUE(renderer) << SDL_GetError();
        SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kW, kH);
        SDL_UpdateTexture(texture, nullptr, source.data(), kW * 4);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture, c.mod.r, c.mod.g, c.mod.b);
        SDL_SetTextureAlphaMod(texture, c.mod.a);
        const SDL_Rect clip{placed.x, placed.y, placed.w + 1, placed.h};  // a clip that cuts nothing
        SDL_RenderSetClipRect(renderer, &clip);
        SDL_RenderCopyF(renderer, texture, nullptr, &c.dst);
        SDL_RenderFlush(renderer);
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);

        const auto a = ours.copy(), b = sdls.copy();
        EXPECT_EQ(differingPixels(a, b), 0) << c.dst.w << " x " << c.dst.h << " at " << c.dst.x << ", " << c.dst.y;
        EXPECT_NE(a, background) << "something was blended";
    };
    StretchedPixels kept;
    for (const Case& c : cases) sameAsSdl(c, kept);
    // The stretched picture kept from the case before serves the same size only.
    sameAsSdl(cases[4], kept);
    sameAsSdl(cases[0], kept);
}

TEST_P(SpriteBlend, OpaquePixelsAreCopiedAndClearOnesLeftAlone) {
    // A sprite of one opaque pixel in a clear border, blended white: that pixel is the source's,
    // every other pixel of the frame stays as it was (alpha and all).
    std::vector<std::uint32_t> source(5 * 3, 0x00FFFFFFu);
    source[7] = 0xFF102030u;
    const SpritePixels sprite = SpritePixels::of(source, 5, 3);
    EXPECT_EQ(sprite.spans[0].first, sprite.spans[0].second) << "a clear row is empty";
    EXPECT_EQ(sprite.spans[1], (std::pair{2, 3}));
    Frame frame;
    std::fill(frame.pixels(), frame.pixels() + 96 * 40, 0x80AABBCCu);
    blendSprite(sprite, 10, 10, {255, 255, 255, 255}, frame.pixels(), frame.surface->pitch, {0, 0, 96, 40});
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 96; ++x)
            EXPECT_EQ(frame.pixels()[y * 96 + x], x == 12 && y == 11 ? 0xFF102030u : 0x80AABBCCu) << x << ", " << y;
}

}  // namespace

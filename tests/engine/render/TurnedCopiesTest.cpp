// Turned sprites found by their angle's step are the pictures made for their shape, placed where
// each piece is drawn.
#include "engine/render/TurnedCopies.h"
#include "tests/engine/render/SoftwareTarget.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

namespace ui::render {
namespace {

// A picture with a different colour in each corner, so that every turn looks different.
SDL_Texture* picture(SoftwareTarget& target, int w, int h, std::uint32_t green) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<std::size_t>(y * w + x)] = 0xFF000000u | green << 8 |
                                                          static_cast<std::uint32_t>(x * 255 / w) << 16 |
                                                          static_cast<std::uint32_t>(y * 255 / h);
    return target.texture(w, h, pixels);
}

// A texture's pixels, copied onto a target of its size and read.
std::vector<std::uint32_t> pixelsOf(SDL_Renderer* renderer, SDL_Texture* texture, int w, int h) {
    std::vector<std::uint32_t> read(static_cast<std::size_t>(w) * h);
    SDL_Texture* onto = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    SDL_SetRenderTarget(renderer, onto);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, read.data(), w * 4);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(onto);
    return read;
}

// Pieces of two pictures at two sizes, at several angle steps (and one angle between steps),
// placed by `frame`.
std::vector<Command> shower(SDL_Texture* a, SDL_Texture* b, int frame) {
    std::vector<Command> commands;
    const double angles[] = {7.5, 15, 90, 180, 352.5, 7.5, 33.3};
    for (int i = 0; i < 14; ++i) {
        Command c;
        c.texture = i % 2 ? a : b;
        c.textureWidth = 20;
        c.textureHeight = 11;
        const float side = i % 4 < 2 ? 18.0f : 23.0f;
        c.dst = {static_cast<float>(10 + 9 * i + 3 * frame), static_cast<float>(20 + 5 * i - 2 * frame), side,
                 side * 0.55f};
        c.angle = angles[i % 7];
        c.colour = {255, 200, 100, 180};
        c.sprite = true;
        commands.push_back(c);
    }
    return commands;
}

TEST(TurnedCopies, ASpriteFoundByItsStepIsThePictureMadeForItsShape) {
    SoftwareTarget target(200, 150);
    ASSERT_TRUE(target.renderer) << SDL_GetError();
    SDL_Texture* a = picture(target, 20, 11, 0);
    SDL_Texture* b = picture(target, 20, 11, 200);
    TurnedCopies kept;
    for (int frame = 0; frame < 3; ++frame) {
        std::vector<Command> found = shower(a, b, frame);
        kept.substitute(target.renderer, found);  // from the second frame on, found by step
        // The same pictures turned as pictures that are no sprites, each by its whole shape.
        TurnedCopies fresh;
        std::vector<Command> made = shower(a, b, frame);
        for (Command& c : made) c.sprite = false;
        fresh.substitute(target.renderer, made);
        for (std::size_t i = 0; i < found.size(); ++i) {
            const Command &f = found[i], &m = made[i];
            EXPECT_EQ(f.angle, 0) << "turned once, then copied";
            EXPECT_TRUE(f.dst.x == m.dst.x && f.dst.y == m.dst.y && f.dst.w == m.dst.w && f.dst.h == m.dst.h)
                << "piece " << i << " in frame " << frame;
            ASSERT_TRUE(f.pixels) << "piece " << i;
            EXPECT_EQ(f.pixels->pixels, pixelsOf(target.renderer, m.texture, m.textureWidth, m.textureHeight))
                << "piece " << i << " in frame " << frame;
        }
        EXPECT_NE(found[0].pixels->pixels, found[2].pixels->pixels) << "another picture, another turn";
    }
}

}  // namespace
}  // namespace ui::render

// The command player's damage on a target that keeps its pixels: what stands still is not drawn
// again because something elsewhere changed.
#include "engine/render/RenderCommands.h"
#include "tests/engine/render/SoftwareTarget.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

namespace ui::render {
namespace {

Command copy(SDL_Texture* t, int w, int h, float x, float y) {
    Command c;
    c.texture = t;
    c.textureWidth = w;
    c.textureHeight = h;
    c.dst = {x, y, static_cast<float>(w), static_cast<float>(h)};
    return c;
}

bool meets(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Showers of pieces, more or fewer each frame by more than a few, drawn before a badge far
// from them: the badge, the same in every frame, is not drawn again.
TEST(CommandPlayer, ACommandAfterShowersThatComeAndGoIsNotDamaged) {
    SoftwareTarget target(400, 300);
    ASSERT_TRUE(target.renderer) << SDL_GetError();
    SDL_Texture* background = target.texture(400, 300, 0xFF336699u);
    SDL_Texture* piece = target.texture(8, 8, 0xC0FF8000u);
    SDL_Texture* badge = target.texture(40, 40, 0x80FFFFFFu);
    const SDL_Rect badgeBox{330, 20, 40, 40};
    CommandPlayer player;
    int checked = 0;
    for (int frame = 0; frame < 50; ++frame) {
        std::vector<Command> commands{copy(background, 400, 300, 0, 0)};
        for (int i = 0; i < 20 + 10 * (frame % 8); ++i) {  // a burst every 8 frames, dying out
            Command c = copy(piece, 8, 8, static_cast<float>(10 + 4 * i + frame), static_cast<float>(200 + i % 7));
            c.sprite = true;
            c.colour = {255, 200, 120, 220};
            commands.push_back(c);
        }
        commands.push_back(copy(badge, 40, 40, static_cast<float>(badgeBox.x), static_cast<float>(badgeBox.y)));
        player.play(target.renderer, 400, 300, {0, 0, 0, 255}, std::move(commands), frame > 0, target.surface);
        if (player.damage().empty()) continue;  // drawn whole
        ++checked;
        for (const SDL_Rect& r : player.damage())
            EXPECT_FALSE(meets(r, badgeBox)) << "frame " << frame << ": damage at " << r.x << "," << r.y;
    }
    EXPECT_GT(checked, 40) << "most frames drawn in part";
}

std::uint32_t pixelAt(SDL_Surface* s, int x, int y) {
    return static_cast<const std::uint32_t*>(s->pixels)[static_cast<std::size_t>(y) * (s->pitch / 4) + x];
}

// A texture freed after the frame that drew it is forgotten, not the whole frame: the next
// frame is drawn in part, and a texture made at the freed one's address (here the same one
// filled anew) is drawn again though its command reads as before. One the composite holds
// cannot be forgotten.
TEST(CommandPlayer, AForgottenTextureIsDrawnAgainWhereAnotherTakesItsAddress) {
    SoftwareTarget target(400, 300);
    ASSERT_TRUE(target.renderer) << SDL_GetError();
    SDL_Texture* background = target.texture(400, 300, 0xFF336699u);
    SDL_Texture* step = target.texture(50, 50, 0xFFFF0000u);
    SDL_Texture* badge = target.texture(20, 20, 0xFF00FF00u);
    CommandPlayer player;
    // The step moves by a pixel each frame: it stays live, out of the composite.
    int n = 0;
    const auto frame = [&](bool withStep, bool keeps) {
        std::vector<Command> commands{copy(background, 400, 300, 0, 0), copy(badge, 20, 20, 350, 10)};
        if (withStep) commands.push_back(copy(step, 50, 50, static_cast<float>(100 + n++ % 2), 100));
        player.play(target.renderer, 400, 300, {0, 0, 0, 255}, std::move(commands), keeps, target.surface);
    };
    for (int i = 0; i < 40; ++i) frame(true, i > 0);  // the background and the badge join the composite
    ASSERT_EQ(pixelAt(target.surface, 120, 120), 0xFFFF0000u);

    ASSERT_TRUE(player.forgetTextures({step}));
    const std::vector<std::uint32_t> blue(50 * 50, 0xFF0000FFu);
    SDL_UpdateTexture(step, nullptr, blue.data(), 50 * 4);
    n = 1;  // where the last frame drew it: the command reads as the one before
    frame(true, true);
    EXPECT_FALSE(player.damage().empty()) << "drawn in part";
    EXPECT_EQ(pixelAt(target.surface, 120, 120), 0xFF0000FFu) << "the new texture at the old one's address";

    EXPECT_FALSE(player.forgetTextures({background})) << "in the composite";
}

}  // namespace
}  // namespace ui::render

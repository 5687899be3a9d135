// A renderer drawing onto a target that keeps its pixels redraws only what changed, and every
// frame it leaves equals the same frame drawn whole.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/CanvasQuad.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/Picture.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using engine::SceneObject;
using engine::Vec2;

struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    Target(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~Target() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    // Noise, so nothing a frame drawn whole leaves undrawn can pass for a match.
    void scramble(unsigned seed) {
        auto* p = static_cast<std::uint32_t*>(surface->pixels);
        for (int i = 0; i < surface->w * surface->h; ++i) p[i] = (static_cast<std::uint32_t>(i) + seed) * 2654435761u;
    }
    // Pixels that differ from `other`'s, and the first of them.
    long differences(const Target& other, std::string* first) const {
        long n = 0;
        for (int y = 0; y < surface->h; ++y) {
            const auto* a = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                   y * surface->pitch);
            const auto* b = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(other.surface->pixels) + y * other.surface->pitch);
            for (int x = 0; x < surface->w; ++x)
                if (a[x] != b[x] && n++ == 0 && first) *first = std::to_string(x) + ", " + std::to_string(y);
        }
        return n;
    }
};

// The parameter: the partial renderer is handed its surface's pixels (its particles blended and
// its still part kept there), as the headless platform does; the whole one is drawn by SDL alone.
class PartialRedraw : public uitest::UiTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        screen(kWidth, kHeight);
        kept_ = std::make_unique<Target>(kWidth, kHeight);
        whole_ = std::make_unique<Target>(kWidth, kHeight);
        ASSERT_TRUE(kept_->renderer && whole_->renderer) << SDL_GetError();
        if (GetParam()) partial_.setTargetSurface(kept_->surface);
    }
    void TearDown() override {
        partial_.clear();
        full_.clear();
        kept_.reset();
        whole_.reset();
        SDL_Quit();
    }
    // One frame: both renderers prepare it; the partial one draws it onto its kept target
    // unless `skip`, the other draws it whole onto a scrambled target. Returns the pixels that
    // differ when drawn (0 when skipped).
    long frame(int n, bool skip = false) {
        engine_.runFrames(1);
        // Both see every frame (a widget's raster size follows the frames before).
        partial_.prepareFrame(engine_, kept_->renderer, kWidth, kHeight);
        full_.prepareFrame(engine_, whole_->renderer, kWidth, kHeight);
        if (skip) return 0;
        partial_.playFrame(true);
        whole_->scramble(static_cast<unsigned>(n));
        full_.playFrame();
        if (partial_.stats().redrawnPixels < static_cast<long>(kWidth) * kHeight) ++partialFrames_;
        std::string first;
        const long d = kept_->differences(*whole_, &first);
        if (d) ADD_FAILURE() << "frame " << n << ": " << d << " pixels differ, the first at " << first;
        return d;
    }
    static constexpr int kWidth = 400, kHeight = 300;
    std::unique_ptr<Target> kept_, whole_;
    ui::UiRenderer partial_, full_;
    int partialFrames_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Drawing, PartialRedraw, ::testing::Bool(), [](const auto& info) {
    return info.param ? std::string("OnTheSurfacePixels") : std::string("BySdl");
});

// Moving by sub-pixel steps, turning, pulsing, appearing and going, cut by a scroll region,
// under and over one another, particles, dim backdrops and a canvas bitten into; the composite rebuilt
// when things stand still and again when they move; frames prepared and never drawn.
TEST_P(PartialRedraw, EveryFrameEqualsTheFrameDrawnWhole) {
    picture("bg", "split", {0, 0}, {1024, 768}, 0);
    picture("still", "square", {300, 250}, {80, 80}, 1);
    auto& mover = picture("mover", "square", {-300, 0}, {100, 100}, 2);
    auto& cover = picture("cover", "halfred", {-150, 20}, {160, 60}, 3);  // over the mover's path
    auto& turner = picture("turner", "split", {200, -150}, {60, 120}, 2);
    auto& crosser = picture("crosser", "halfred", {230, -250}, {24, 12}, 3);  // across the turner, in part
    auto& pulse = picture("pulse", "halfred", {0, -250}, {200, 100}, 2);
    auto& blinker = picture("blinker", "square", {-350, -250}, {50, 50}, 4);
    auto& panel = engine_.scene().createObject("panel");
    panel.transform.localPosition = {350, 0, 0};
    panel.addComponent<ui::ScrollView>().clipSize = {200, 160};
    auto& inside = picture("inside", "split", {0, 0}, {80, 80}, 2);
    inside.setParent(&panel, false);
    auto& sparks = engine_.scene().createObject("sparks");
    sparks.transform.localPosition = {-100, 250, 0};
    ui::ParticleDef def = ui::ParticleDef::confetti();
    def.particleSize = 12;
    def.burst = 20;
    sparks.addComponent<ui::ParticleEmitter>(def).depth = 5;
    sparks.setActive(false);
    // Under the stretched canvas (drawn just before it), something small moving: the canvas
    // is drawn live, and is damaged in part.
    auto& under = picture("under", "square", {-330, 190}, {30, 30}, 1);
    auto tex = std::make_shared<engine::Texture>(64, 32);
    for (std::size_t i = 3; i < tex->pixels().size(); i += 4) tex->pixels()[i] = 255;
    tex->markChanged();
    auto& canvas = engine_.scene().createObject("canvas");
    canvas.transform.localPosition = {-300, 200, 0};
    auto& quad = canvas.addComponent<ui::CanvasQuad>();
    quad.texture = tex;
    quad.size = {128, 64};  // twice its pixels' size: stretched
    quad.depth = 1;
    // A dim one-colour backdrop across the crosser's path (so always drawn live), at fractions of
    // a pixel; another cut by the scroll region.
    auto dimTexture = std::make_shared<engine::Texture>(2, 2);
    for (std::size_t i = 0; i < dimTexture->pixels().size(); i += 4)
        std::memcpy(&dimTexture->pixels()[i], "\x1F\x24\x33\x8C", 4);
    dimTexture->markChanged();
    auto& dim = picture("dim", "", {232.3f, -120.6f}, {50.3f, 161.7f}, 3);
    dim.getComponent<ui::Picture>()->texture = dimTexture;
    dim.getComponent<ui::Picture>()->alpha = 0.85f;
    // A tinted, faded picture at its own size over the same path.
    auto& faded = picture("faded", "split", {229, -70}, {40, 40}, 4);
    faded.getComponent<ui::Picture>()->alpha = 0.6f;
    faded.getComponent<ui::Picture>()->tint = {1, 0.5f, 0.8f, 1};
    auto& dimInside = picture("dimInside", "", {40, -10}, {90, 300}, 3);
    dimInside.getComponent<ui::Picture>()->texture = dimTexture;
    dimInside.setParent(&panel, false);

    int n = 0;
    for (; n < 200; ++n) {
        const float t = static_cast<float>(n);
        const bool moving = n < 60 || n >= 110;  // 60 .. 109: all but the particles and the crosser stand still
        if (moving) {
            mover.transform.localPosition.x = -300.0f + 1.7f * t;     // by fractions of a pixel
            turner.transform.localRotation = 0.9f * t;                // slowly round
            const float s = 0.9f + 0.1f * std::abs(std::sin(t / 8));  // a pulse
            pulse.transform.localScale = {s, s, 1};
            under.transform.localPosition.x = -330.0f + 0.6f * static_cast<float>(n % 100);
            inside.transform.localPosition = {-150.0f + 2.3f * static_cast<float>(n % 100), 40, 0};  // through the clip
        }
        crosser.transform.localPosition.y =
            -250.0f + 1.1f * static_cast<float>(n % 180);  // moves on while all else stands
        if (n >= 70 && n < 100 && n % 3 == 0) dim.transform.localPosition.x = 232.3f + 0.17f * t;
        if (n % 23 == 0) blinker.setActive(!blinker.activeSelf());
        if (n == 130) cover.setActive(false);
        if (n == 150) cover.setActive(true);
        if (n % 17 == 5) {  // a bite into the canvas
            const int x = (n * 7) % 60, y = (n * 3) % 28;
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx)
                    tex->pixels()[4 * static_cast<std::size_t>((y + dy) * 64 + x + dx)] = 255;
            tex->markChanged(x, y, 4, 4);
        }
        if (n == 40) sparks.setActive(true);
        frame(n, n % 11 == 3 || n % 11 == 4);  // now and then a frame nobody reads
    }
    // Of the 164 frames drawn, all but those where most of the target changed; the pulse, drawn
    // scaled from a raster of a nearby size, is redrawn over its whole place.
    EXPECT_GE(partialFrames_, 120) << "most frames were drawn in part";
}

// A small picture put on a still screen (a topping) joins the kept part where it lies: no
// frame after it is drawn whole, the one it joins in included.
TEST_P(PartialRedraw, APictureJoiningTheStillPartIsDrawnOnlyWhereItLies) {
    picture("bg", "split", {0, 0}, {1024, 768}, 0);
    picture("still", "square", {300, 250}, {80, 80}, 1);
    for (int n = 0; n < 40; ++n) frame(n);
    picture("topping", "halfred", {0, 0}, {40, 40}, 2);
    const long whole = static_cast<long>(kWidth) * kHeight;
    for (int n = 40; n < 100; ++n) {
        frame(n);
        EXPECT_LT(partial_.stats().redrawnPixels, whole / 4) << "frame " << n;
    }
}

// What the renderer cannot vouch for is drawn whole: a target drawn over since, another
// target, another clear colour.
TEST_P(PartialRedraw, AFrameIsDrawnWholeWhenTheTargetMayHaveChanged) {
    picture("bg", "split", {0, 0}, {1024, 768}, 0);
    auto& mover = picture("mover", "square", {0, 0}, {100, 100}, 1);
    for (int n = 0; n < 40; ++n) frame(n);
    const long whole = static_cast<long>(kWidth) * kHeight;
    EXPECT_EQ(partial_.stats().redrawnPixels, 0) << "nothing changed: nothing drawn";
    EXPECT_EQ(partial_.stats().drawCalls, 0);

    mover.transform.localPosition.x = 40;
    frame(40);
    EXPECT_GT(partial_.stats().redrawnPixels, 0);
    EXPECT_LT(partial_.stats().redrawnPixels, whole / 4) << "the mover's old and new places only";

    // Not vouched for: today's whole frame.
    mover.transform.localPosition.x = 60;
    engine_.runFrames(1);
    partial_.renderFrame(engine_, kept_->renderer, kWidth, kHeight);
    EXPECT_EQ(partial_.stats().redrawnPixels, whole);

    // Another clear colour changes every pixel the pictures leave.
    partial_.clearColor = {0, 0, 0, 1};
    full_.clearColor = {0, 0, 0, 1};
    frame(41);
    EXPECT_EQ(partial_.stats().redrawnPixels, whole);

    // Another target of the same renderer (a texture): drawn whole there.
    SDL_Texture* other =
        SDL_CreateTexture(kept_->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
    ASSERT_NE(other, nullptr);
    SDL_SetRenderTarget(kept_->renderer, other);
    engine_.runFrames(1);
    partial_.renderFrame(engine_, kept_->renderer, kWidth, kHeight, true);
    EXPECT_EQ(partial_.stats().redrawnPixels, whole);
    SDL_SetRenderTarget(kept_->renderer, nullptr);
    SDL_DestroyTexture(other);
    frame(42);  // and back on the surface: whole again, and right
    EXPECT_EQ(partial_.stats().redrawnPixels, whole);

    // A renderer that forgot its textures (clear) starts afresh.
    partial_.clear();
    frame(43);
    EXPECT_EQ(partial_.stats().redrawnPixels, whole);
}

// A turned picture is drawn at whole steps of about a pixel at its corners: a slow turn
// draws anew only when its pixels would move, a turn too small to see is no turn, and
// quarter turns stay exact.
TEST_P(PartialRedraw, ASlowTurnIsDrawnInStepsOfAboutAPixel) {
    picture("bg", "split", {0, 0}, {1024, 768}, 0);
    // 200 units: 78 pixels, 55 from the centre to a corner: steps of 360 / 348 degrees.
    auto& turner = picture("turner", "split", {0, 0}, {200, 200}, 1);
    int redrawn = 0;
    for (int n = 0; n < 100; ++n) {
        turner.transform.localRotation = 0.1f * static_cast<float>(n);  // 10 degrees in all
        frame(n);
        redrawn += partial_.stats().redrawnPixels > 0;
    }
    EXPECT_GE(redrawn, 8);
    EXPECT_LE(redrawn, 13) << "about one frame drawn per step of a pixel";

    const auto pixelsAt = [&](float degrees) {
        turner.transform.localRotation = degrees;
        frame(100);
        const auto* p = static_cast<const std::uint8_t*>(kept_->surface->pixels);
        return std::vector<std::uint8_t>(p, p + static_cast<std::ptrdiff_t>(kept_->surface->pitch) * kHeight);
    };
    EXPECT_EQ(pixelsAt(0.3f), pixelsAt(0)) << "a third of a step: not turned";
    EXPECT_EQ(pixelsAt(90.2f), pixelsAt(90)) << "next to a quarter turn: the quarter turn";
    EXPECT_NE(pixelsAt(91), pixelsAt(90));
}

}  // namespace

// Drawing on SDL's software renderer into memory, read back pixel by pixel.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/pictures/Pictures.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/CanvasQuad.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/Picture.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using engine::SceneObject;
using engine::Vec2;

struct Rgba {
    int r, g, b, a;
};

class RenderTest : public uitest::UiTest {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        resize(512, 384);
    }
    void TearDown() override {
        renderer_.clear();
        destroyTarget();
        SDL_Quit();
    }
    void destroyTarget() {
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (surface_) SDL_FreeSurface(surface_);
        sdl_ = nullptr;
        surface_ = nullptr;
    }
    void resize(int w, int h) {
        renderer_.clear();
        destroyTarget();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface_, nullptr);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(sdl_, nullptr) << SDL_GetError();
        screen(w, h);
    }
    void draw() {
        renderer_.clearColor = {1, 1, 1, 1};
        renderer_.renderFrame(engine_, sdl_, surface_->w, surface_->h);
    }
    // The pixel at screen pixel (x, y), origin bottom-left as everywhere in the engine.
    Rgba at(int x, int y) const {
        const auto* p =
            static_cast<const std::uint8_t*>(surface_->pixels) + (surface_->h - 1 - y) * surface_->pitch + 4 * x;
        return {p[0], p[1], p[2], p[3]};
    }
    Rgba atUi(Vec2 ui) {
        const Vec2 p = uiSystem().uiToScreen(ui);
        return at(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    ui::UiRenderer renderer_;
};

MATCHER_P4(IsColour, r, g, b, tolerance, "") {
    *result_listener << "is (" << arg.r << ", " << arg.g << ", " << arg.b << ")";
    return std::abs(arg.r - r) <= tolerance && std::abs(arg.g - g) <= tolerance && std::abs(arg.b - b) <= tolerance;
}

TEST_F(RenderTest, SvgPictureFillsItsRectangleAtThePixelScale) {
    picture("square", "square", {0, 0}, {200, 200});
    draw();
    // 512 x 384 pixels: half a pixel per UI unit, so 200 units are 100 pixels round the centre.
    EXPECT_THAT(at(256, 192), IsColour(255, 0, 0, 0));
    EXPECT_THAT(at(208, 144), IsColour(255, 0, 0, 0)) << "inside, near the corner";
    EXPECT_THAT(at(204, 192), IsColour(255, 255, 255, 0)) << "outside the 100-pixel square";
    EXPECT_THAT(at(256, 245), IsColour(255, 255, 255, 0));

    resize(1024, 768);  // twice the pixels: rasterised afresh at the new size
    const int before = renderer_.stats().rasterisations;
    draw();
    EXPECT_GT(renderer_.stats().rasterisations, before);
    EXPECT_THAT(at(420, 392), IsColour(255, 0, 0, 0));
    EXPECT_THAT(at(408, 392), IsColour(255, 255, 255, 0));
}

// A screen left behind keeps its art's textures only up to a screen's worth, the art drawn most
// lately kept first. Each visit makes its screen anew, as the navigation does.
TEST_F(RenderTest, ArtNoLongerShownKeepsItsTexturesUpToOneScreensWorth) {
    const std::size_t screenBytes = 512 * 384 * 4;
    SceneObject* shown = nullptr;
    auto visit = [&](const char* art) {
        if (shown) shown->setActive(false);
        shown = &picture(art, art, {0, 0}, {1024, 768});
        draw();
    };
    visit("square");
    visit("split");
    visit("halfred");
    EXPECT_EQ(renderer_.stats().rasterBytes, 2 * screenBytes) << "one shown, the one before kept, the first freed";
    const int made = renderer_.stats().rasterisations;
    visit("split");
    EXPECT_EQ(renderer_.stats().rasterisations, made) << "kept";
    visit("square");
    EXPECT_EQ(renderer_.stats().rasterisations, made + 1) << "drawn again";
    EXPECT_THAT(at(256, 192), IsColour(255, 0, 0, 0));
}

TEST_F(RenderTest, StretchedPictureWithStraightAlphaRotationAndTint) {
    // The split picture is blue on top, green below; drawn 100 x 300 units.
    auto& o = picture("split", "split", {-200, 0}, {100, 300});
    draw();
    EXPECT_THAT(atUi({-200, 100}), IsColour(0, 0, 255, 0)) << "top half, row order of SVG kept";
    EXPECT_THAT(atUi({-200, -100}), IsColour(0, 255, 0, 0));
    o.transform.localRotation = 90;  // anticlockwise: the top goes to the left
    draw();
    EXPECT_THAT(atUi({-300, 0}), IsColour(0, 0, 255, 0));
    EXPECT_THAT(atUi({-100, 0}), IsColour(0, 255, 0, 0));
    EXPECT_THAT(atUi({-200, 120}), IsColour(255, 255, 255, 0)) << "no longer tall";

    // Half-transparent red over white: straight alpha blends to (255, 128, 128); premultiplied
    // colours blended as straight would come out at (191, 64, 64).
    picture("glass", "halfred", {200, 0}, {80, 40});
    draw();
    EXPECT_THAT(atUi({200, 0}), IsColour(255, 128, 128, 4));

    auto& tinted = picture("tinted", "square", {200, 200}, {60, 60});
    tinted.getComponent<ui::Picture>()->tint = {0, 1, 1, 1};
    tinted.getComponent<ui::Picture>()->alpha = 0.5f;
    draw();
    EXPECT_THAT(atUi({200, 200}), IsColour(128, 128, 128, 4)) << "red tinted to black, half over white";
}

TEST_F(RenderTest, DepthFirstThenHierarchyOrderAndAlphaDownTheTree) {
    picture("front", "square", {0, 0}, {100, 100}, 10);
    auto& back = picture("back", "split", {0, 0}, {100, 300}, 2);
    draw();
    EXPECT_THAT(atUi({0, 0}), IsColour(255, 0, 0, 0)) << "higher depth on top though created first";
    EXPECT_THAT(atUi({0, 100}), IsColour(0, 0, 255, 0));

    auto& group = engine_.scene().createObject("group");
    auto& fade = group.addComponent<ui::Widget>();
    fade.alpha = 0.0f;
    back.setParent(&group);
    draw();
    EXPECT_THAT(atUi({0, 100}), IsColour(255, 255, 255, 0)) << "a parent widget's alpha fades its children";
    fade.alpha = 1;
    group.setActive(false);
    draw();
    EXPECT_THAT(atUi({0, 100}), IsColour(255, 255, 255, 0)) << "inactive: not drawn";
}

TEST_F(RenderTest, ScrollRegionClipsWhatLiesInside) {
    auto& panel = engine_.scene().createObject("panel");
    panel.addComponent<ui::ScrollView>().clipSize = {200, 200};
    auto& item = picture("item", "square", {0, 100}, {100, 100});
    item.setParent(&panel);
    draw();
    EXPECT_THAT(atUi({0, 80}), IsColour(255, 0, 0, 0));
    EXPECT_THAT(atUi({0, 120}), IsColour(255, 255, 255, 0)) << "above the window";
}

TEST_F(RenderTest, LabelTextIsDrawnInItsColour) {
    auto& o = engine_.scene().createObject("label");
    auto& label = o.addComponent<ui::Label>("Cupcakes", 80.0f);
    label.size = {600, 100};
    label.color = {0, 0, 1, 1};
    label.bold = true;
    draw();
    int blue = 0, other = 0;
    for (int y = 150; y < 240; ++y)
        for (int x = 60; x < 450; ++x) {
            const Rgba p = at(x, y);
            if (p.b > 200 && p.r < 60 && p.g < 60) ++blue;
            else if (!(p.r > 200 && p.g > 200 && p.b > 200) && !(p.b > p.r && p.b > p.g)) ++other;
        }
    EXPECT_GT(blue, 1000) << "the letters";
    EXPECT_EQ(other, 0) << "nothing but blue letters on white";
    int outside = 0;
    for (int x = 0; x < 512; ++x) outside += at(x, 300).b < 250 || at(x, 60).r < 250;
    EXPECT_EQ(outside, 0) << "centred vertically at the object, 40 pixels high";

    label.align = ui::TextAlign::Left;
    draw();
    int leftmost = 512;
    for (int y = 150; y < 240; ++y)
        for (int x = 0; x < 512; ++x)
            if (at(x, y).r < 100) leftmost = std::min(leftmost, x);
    EXPECT_NEAR(leftmost, 256 - 150, 8) << "left aligned in its 600-unit (300-pixel) box";
}

TEST_F(RenderTest, CanvasTextureIsStreamedWithRowZeroAtTheBottom) {
    auto tex = std::make_shared<engine::Texture>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            std::uint8_t* p = &tex->pixels()[4 * (x + y * 4)];
            p[0] = y < 2 ? 255 : 0;  // bottom half red, top half blue
            p[2] = y < 2 ? 0 : 255;
            p[3] = 255;
        }
    tex->markChanged();
    auto& o = engine_.scene().createObject("canvas");
    auto& quad = o.addComponent<ui::CanvasQuad>();
    quad.texture = tex;
    quad.screenRect = ui::PixelRect{0, 0, 512, 384};
    draw();
    draw();
    EXPECT_EQ(renderer_.stats().uploads, 1) << "unchanged: not uploaded again";
    EXPECT_THAT(at(100, 50), IsColour(255, 0, 0, 0));
    EXPECT_THAT(at(100, 330), IsColour(0, 0, 255, 0));

    for (int i = 0; i < 16; ++i) tex->pixels()[4 * i + 1] = 255;  // a bite: all green added
    tex->markChanged();
    tex->markChanged();
    draw();
    EXPECT_EQ(renderer_.stats().uploads, 2) << "one upload for the frame";
    EXPECT_THAT(at(100, 50), IsColour(255, 255, 0, 0));

    // As a widget: the decoration screen scales a 1 x 1 quad to the region in UI units.
    quad.screenRect.reset();
    quad.size = {1, 1};
    o.transform.localScale = {512, 384, 1};
    draw();
    EXPECT_THAT(atUi({0, -100}), IsColour(255, 255, 0, 0));
    EXPECT_THAT(atUi({0, 100}), IsColour(0, 255, 255, 0));
    EXPECT_THAT(atUi({0, 250}), IsColour(255, 255, 255, 0)) << "512 x 384 units: not the whole screen";
}

// A 2 x 1 texture, black and white, enlarged over the screen: smoothed it blends across the
// middle; point sampled it stays two sharp halves, also when switched between frames.
TEST_F(RenderTest, CanvasQuadFiltersAsTold) {
    auto tex = std::make_shared<engine::Texture>(2, 1);
    for (int c = 0; c < 4; ++c) tex->pixels()[4 + c] = 255;  // right texel white
    tex->pixels()[3] = 255;                                  // left texel opaque black
    tex->markChanged();
    auto& quad = engine_.scene().createObject("canvas").addComponent<ui::CanvasQuad>();
    quad.texture = tex;
    quad.screenRect = ui::PixelRect{0, 0, 512, 384};
    draw();
    const Rgba blended = at(240, 200);
    EXPECT_GT(blended.r, 20) << "smoothed by default";
    EXPECT_LT(blended.r, 235);
    quad.smooth = false;
    draw();
    EXPECT_THAT(at(240, 200), IsColour(0, 0, 0, 0));
    EXPECT_THAT(at(270, 200), IsColour(255, 255, 255, 0));
    quad.smooth = true;
    draw();
    EXPECT_EQ(at(240, 200).r, blended.r);
}

TEST_F(RenderTest, StillFramesAreKeptYetEveryChangeShows) {
    auto& bg = picture("bg", "split", {0, 0}, {1024, 768}, 0);
    auto& square = picture("square", "square", {-100, 0}, {100, 100}, 1);
    auto tex = std::make_shared<engine::Texture>(2, 2);
    for (int i = 0; i < 4; ++i) tex->pixels()[4 * i + 3] = 255;  // opaque black
    tex->markChanged();
    auto& canvas = engine_.scene().createObject("canvas");
    auto& quad = canvas.addComponent<ui::CanvasQuad>();
    quad.texture = tex;
    quad.size = {100, 100};
    canvas.transform.localPosition = {200, 0, 0};
    for (int i = 0; i < 40; ++i) draw();
    EXPECT_EQ(renderer_.stats().drawCalls, 1) << "a still frame is one copy";
    EXPECT_THAT(atUi({-100, 0}), IsColour(255, 0, 0, 0));

    square.transform.localPosition = {-300, 0, 0};
    draw();
    EXPECT_THAT(atUi({-100, 0}), IsColour(0, 0, 255, 0)) << "moved away: the background shows";
    EXPECT_THAT(atUi({-300, 0}), IsColour(255, 0, 0, 0));

    tex->pixels()[0] = 255;  // a bite into the canvas: pixel (0, 0) turns red
    tex->markChanged();
    draw();
    EXPECT_THAT(atUi({175, -25}), IsColour(255, 0, 0, 4)) << "filtered: within a few levels";
    EXPECT_THAT(atUi({225, 25}), IsColour(0, 0, 0, 4));

    bg.getComponent<ui::Picture>()->tint = {0, 0, 0, 1};
    draw();
    EXPECT_THAT(atUi({0, 200}), IsColour(0, 0, 0, 0)) << "a change at the bottom of the list";
    for (int i = 0; i < 40; ++i) draw();
    bg.setActive(false);
    draw();
    EXPECT_THAT(atUi({0, 200}), IsColour(255, 255, 255, 0)) << "hidden: gone from the kept frame too";
}

TEST_F(RenderTest, WhatMovesIsRedrawnWithWhatLiesOverIt) {
    picture("bg", "split", {0, 0}, {1024, 768}, 0);
    auto& mover = picture("mover", "split", {-200, 0}, {100, 100}, 1);
    auto& cover = picture("cover", "halfred", {-150, 0}, {120, 40}, 2);  // over the end of the path
    picture("far", "square", {300, 200}, {60, 60}, 2);
    for (int i = 0; i < 40; ++i) {
        mover.transform.localPosition.x = -200.0f + static_cast<float>(i);
        draw();
    }
    EXPECT_EQ(renderer_.stats().drawCalls, 3) << "the kept frame, the mover and the cover over it";
    // The half-red cover is still drawn over the mover (green in its lower half), not under it.
    EXPECT_THAT(atUi({-140, -10}), IsColour(128, 128, 0, 4));
    EXPECT_THAT(atUi({-100, 15}), IsColour(128, 0, 128, 4)) << "half red over the blue background";
    EXPECT_THAT(atUi({300, 200}), IsColour(255, 0, 0, 0)) << "the far one, from the kept frame";
    cover.setActive(false);
    draw();
    EXPECT_THAT(atUi({-100, 15}), IsColour(0, 0, 255, 0));
}

TEST_F(RenderTest, MissingArtIsLoggedOnceAndDrawnAsNothing) {
    picture("ghost", "nowhere/none", {0, 0}, {200, 200});
    picture("broken", "broken", {0, 0}, {200, 200});
    picture("sneaky", "../data/square", {0, 0}, {200, 200});
    draw();
    draw();
    EXPECT_THAT(at(256, 192), IsColour(255, 255, 255, 0));
    EXPECT_EQ(engine_.log().count("Picture not found: nowhere/none"), 1u);
    EXPECT_EQ(engine_.log().count("Picture not found: broken"), 1u);
    EXPECT_EQ(engine_.log().count("Picture not found: ../data/square (not a resource path)"), 1u);
    EXPECT_EQ(engine_.get<ui::Pictures>().fileFor("/etc/passwd"), std::nullopt);
    EXPECT_EQ(engine_.get<ui::Pictures>().fileFor("a\\..\\b"), std::nullopt);
}

TEST_F(RenderTest, PicturesReportTheirOwnSize) {
    auto& o = picture("adon", "halfred", {0, 0}, {1, 1});
    auto& p = *o.getComponent<ui::Picture>();
    p.makeNativeSize();
    EXPECT_EQ(p.size, (Vec2{40, 20}));
    EXPECT_EQ(engine_.get<ui::Pictures>().nativeSize("split"), (Vec2{20, 60})) << "from the viewBox";
}

TEST_F(RenderTest, ParticlesAreDrawn) {
    auto& o = engine_.scene().createObject("confetti");
    ui::ParticleDef def = ui::ParticleDef::confetti();
    def.colours = {{0, 0.5f, 0, 1}};
    def.gravity = {0, 0};
    def.speed = 0;
    def.speedSpread = 0;
    def.particleSize = 40;
    def.sizeSpread = 0;
    o.addComponent<ui::ParticleEmitter>(def);
    draw();
    EXPECT_THAT(at(256, 192), IsColour(0, 128, 0, 3));
}

}  // namespace

namespace {

// A dim backdrop (one colour stretched from a tiny texture) far larger than the screen shows
// the same as one cut to the screen: blended everywhere it covers, nothing beyond its edge.
TEST_F(RenderTest, AOneColourBackdropLargerThanTheScreenCoversJustItsPart) {
    auto texture = std::make_shared<engine::Texture>(2, 2);
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t px[4] = {0, 0, 255, 128};
        std::copy(px, px + 4, texture->pixels().begin() + 4 * i);
    }
    texture->markChanged();
    // 4000 x 2400 units, its left edge at x = -400 (screen pixel 56 of 512).
    auto& o = engine_.scene().createObject("backdrop");
    o.transform.localPosition = {1600, 0, 0};
    auto& p = o.addComponent<ui::Picture>("");
    p.texture = texture;
    p.size = {4000, 2400};
    draw();
    EXPECT_THAT(at(30, 200), IsColour(255, 255, 255, 0)) << "beyond the edge";
    for (auto [x, y] : {std::pair{60, 200}, {511, 383}, {300, 0}, {511, 0}})
        EXPECT_THAT(at(x, y), IsColour(127, 127, 255, 2)) << x << ", " << y;

    // Tint and alpha act on its one colour as on any picture: half as opaque, blue kept.
    p.tint = {0.5f, 0.5f, 1, 1};
    p.alpha = 0.5f;
    draw();
    EXPECT_THAT(at(30, 200), IsColour(255, 255, 255, 0));
    EXPECT_THAT(at(300, 100), IsColour(191, 191, 255, 2));
}

}  // namespace

namespace {

// Turned pictures (turned by the renderer itself on SDL's software renderer): the turn goes
// anticlockwise, about the centre, and a quarter turn copies pixels without blending them.
TEST_F(RenderTest, TurnedPicturesTurnAboutTheirCentreAndQuarterTurnsStayCrisp) {
    auto& o = picture("square", "square", {0, 0}, {100, 100});
    o.transform.localRotation = 30;
    draw();
    EXPECT_THAT(atUi({0, 0}), IsColour(255, 0, 0, 0));
    EXPECT_THAT(atUi({16.5f, 61.5f}), IsColour(255, 0, 0, 0)) << "the corner (45, 45) turned a twelfth anticlockwise";
    EXPECT_THAT(atUi({45, 45}), IsColour(255, 255, 255, 0)) << "where that corner was";
    EXPECT_THAT(atUi({61.5f, 16.5f}), IsColour(255, 255, 255, 0)) << "where it would be turned clockwise";

    // 51 x 150 pixels: turned a quarter it lies half a pixel off the grid, and is still copied.
    o.setActive(false);
    auto& split = picture("split", "split", {0, 0}, {102, 300});
    split.transform.localRotation = 90;
    draw();
    EXPECT_THAT(atUi({-100, 0}), IsColour(0, 0, 255, 0)) << "the top to the left";
    EXPECT_THAT(atUi({100, 0}), IsColour(0, 255, 0, 0));
    int blended = 0;
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 512; ++x) {
            const Rgba p = at(x, y);
            const bool white = p.r == 255 && p.g == 255 && p.b == 255, blue = p.r == 0 && p.g == 0 && p.b == 255;
            const bool green = p.r == 0 && p.g == 255 && p.b == 0;
            blended += !(white || blue || green);
        }
    EXPECT_EQ(blended, 0);
}

}  // namespace

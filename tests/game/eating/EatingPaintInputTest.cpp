#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "EatingPaintFixture.h"
#include "ReferenceCanvas.h"
#include "engine/ui/CanvasQuad.h"
#include "game/eating/BrushStamp.h"

namespace eating_test {
namespace {

using canvas_test::at;
using canvas_test::solid;
constexpr Color32 kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255}, kBite{0, 0, 0, 0};

// The 64 x 64 bite brush: alpha non-zero in a disc of radius 30 about its centre.
TexturePtr biteBrush() {
    return pictureOf(64, 64, [](int x, int y) {
        const bool in = (x - 32) * (x - 32) + (y - 32) * (y - 32) < 900;
        return in ? Color32{9, 9, 9, 255} : Color32{};
    });
}

struct BiteFixture : EatingFixture {
    void SetUp() override {
        build(1080, 1920, nullptr, [](EatingPaint& p, CanvasSurface&) {
            p.drawMode = DrawMode1::CustomBrush;
            p.useCustomBrushAlpha = false;
            p.useAdditiveColors = false;
            p.customBrushes = {biteBrush()};
        });
        paint->ReadCurrentCustomBrush();
        frame();  // start
    }
    // Canvas pixel (x, y) is under screen point (x + 0.5, y + 0.5) on this 1:1 canvas.
    static Vec2 over(int x, int y) { return {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}; }
    int bittenPixels() const {
        int n = 0;
        for (std::size_t i = 0; i < paint->pixels.size(); i += 4) n += paint->pixels[i + 3] == 0;
        return n;
    }
};

// Each upload sends only what its strokes touched; resets and strokes of unknown extent send all.
TEST_F(BiteFixture, TheTextureIsToldWhichRectangleEachUploadChanged) {
    using Region = engine::Texture::Region;
    const auto uploadOf = [&](auto&& change) {
        const std::uint64_t before = paint->tex->version();
        change();
        const Region r = paint->tex->changedSince(before);
        EXPECT_EQ(paint->tex->pixels(), paint->pixels);
        return std::array<int, 4>{r.x, r.y, r.width, r.height};
    };
    using Box = std::array<int, 4>;
    // A bite: the brush's 64 x 64 square, its lower-left corner half a brush off the tap.
    EXPECT_EQ(uploadOf([&] { tap(over(500, 500)); }), (Box{468, 468, 64, 64}));
    // At the left edge the brush is moved onto the canvas.
    EXPECT_EQ(uploadOf([&] { tap(over(10, 700)); }), (Box{0, 668, 64, 64}));
    // A circle of radius 10 about (100, 100), with a pixel kept all round.
    EXPECT_EQ(uploadOf([&] {
                  paint->brushSize = 10;
                  paint->DrawCircle(100, 100);
                  paint->DrawCircle(130, 100);
                  paint->textureNeedsUpdate = true;
                  frame();
              }),
              (Box{90, 90, 51, 21}));
    // Pixels changed by a caller who only raises the flag, a point, a clear: the whole canvas.
    EXPECT_EQ(uploadOf([&] {
                  paint->pixels[4 * 1000 + 3] = 7;
                  paint->textureNeedsUpdate = true;
                  frame();
              }),
              (Box{0, 0, paint->texWidth, paint->texHeight}));
    EXPECT_EQ(uploadOf([&] {
                  paint->DrawPoint(4 * 2000);
                  paint->DrawCircle(300, 300);
                  paint->textureNeedsUpdate = true;
                  frame();
              }),
              (Box{0, 0, paint->texWidth, paint->texHeight}));
    EXPECT_EQ(uploadOf([&] { paint->ClearImage(); }), (Box{0, 0, paint->texWidth, paint->texHeight}));
}

TEST_F(BiteFixture, ATapBitesExactlyTheBrushShapeOncePlaysTheSoundAndHidesTheHint) {
    const long uploadsBefore = surface->uploadCount();
    frame([](Input& in) {
        in.setMousePosition(over(500, 500));
        in.pressMouse(0);
    });
    EXPECT_EQ(surface->uploadCount(), uploadsBefore + 1);
    EXPECT_EQ(paint->tex->pixels(), paint->pixels);
    const TexturePtr brush = paint->customBrushes[0];
    int expected = 0;
    for (int y = 440; y < 560; ++y) {
        for (int x = 440; x < 560; ++x) {
            const int bx = x - 468, by = y - 468;
            const bool inDisc = bx >= 0 && by >= 0 && bx < 64 && by < 64 && at(brush->pixels(), 64, bx, by).a != 0;
            expected += inDisc;
            ASSERT_EQ(canvasAt(x, y), (inDisc ? kBite : kWhite)) << x << "," << y;
        }
    }
    EXPECT_EQ(bittenPixels(), expected);
    EXPECT_EQ(eatingSounds(), 1u);
    EXPECT_FALSE(popupTween->isForward());
    EXPECT_EQ(popupTween->delay, 0.0f);
    EXPECT_FALSE(paint->isPaintEnable);

    // Held and dragged: nothing more. Released: the next tap bites again.
    frame([](Input& in) { in.setMousePosition(over(700, 900)); });
    frame([](Input& in) { in.setMousePosition(over(800, 1200)); });
    EXPECT_EQ(bittenPixels(), expected);
    EXPECT_EQ(surface->uploadCount(), uploadsBefore + 1);  // nothing drew: no upload
    frame([](Input& in) { in.releaseMouse(0); });
    EXPECT_TRUE(paint->isPaintEnable);
    tap(over(800, 1200));
    EXPECT_EQ(bittenPixels(), 2 * expected);
    EXPECT_EQ(eatingSounds(), 2u);
}

TEST_F(BiteFixture, TwoTapsFarApartDrawNoLineBetweenThem) {
    paint->brushSize = 24;  // a joining distance the taps exceed
    tap(over(200, 300));
    tap(over(700, 300));
    int expected = 0;
    for (std::size_t i = 3; i < paint->customBrushes[0]->pixels().size(); i += 4)
        expected += paint->customBrushes[0]->pixels()[i] != 0;
    EXPECT_EQ(bittenPixels(), 2 * expected);
    EXPECT_EQ(canvasAt(450, 300), kWhite);
}

TEST_F(BiteFixture, APressFromOffTheCanvasPaintsEveryFrameOnItWithoutSound) {
    frame([](Input& in) {
        in.setMousePosition({1060.0f, 500.0f});  // right of the 1020-pixel quad
        in.pressMouse(0);
    });
    EXPECT_TRUE(paint->wentOutside);
    EXPECT_TRUE(paint->isPaintEnable);
    frame([](Input& in) { in.setMousePosition(over(500, 500)); });
    const int afterOne = bittenPixels();
    EXPECT_GT(afterOne, 0);
    frame([](Input& in) { in.setMousePosition(over(500, 900)); });
    EXPECT_GT(bittenPixels(), afterOne);
    EXPECT_EQ(eatingSounds(), 0u);
}

TEST_F(BiteFixture, UndoRestoresTheBittenPixelsOnlyWhenEnabled) {
    tap(over(500, 500));
    const auto bitten = paint->pixels;
    paint->DoUndo();
    EXPECT_EQ(paint->pixels, bitten);  // undo off: nothing
    paint->undoEnabled = true;
    tap(over(300, 300));  // the press keeps the copy from before it
    paint->DoUndo();
    EXPECT_EQ(paint->pixels, bitten);
    EXPECT_EQ(paint->tex->pixels(), bitten);
    paint->DoUndo();
    EXPECT_EQ(paint->pixels, bitten);
}

TEST_F(BiteFixture, TheUKeyUndoesTheLastBite) {
    paint->undoEnabled = true;
    tap(over(500, 500));
    const auto bitten = paint->pixels;
    tap(over(300, 300));
    ASSERT_NE(paint->pixels, bitten);
    frame([](Input& in) { in.pressKey(Key::U); });
    EXPECT_EQ(paint->pixels, bitten);
}

// After start on a 1920-high screen the circle brush is 3840 wide: one tap covers the canvas.
TEST_F(EatingFixture, TheStartBrushCoversTheWholeCanvasInOneTap) {
    build(1080, 1920, nullptr, [](EatingPaint& p, CanvasSurface&) { p.paintColor = {0, 0, 0, 255}; });
    frame();
    ASSERT_EQ(paint->brushSize, 3840);
    tap({7.5f, 1900.5f});
    EXPECT_EQ(paint->pixels, solid(1020, 1920, {127, 127, 127, 255}));  // additive, strength 0.5
}

// A canvas of twice the resolution, brushScale 2: the custom brush is read twice as large and
// the circle's radius doubles, so each covers the same share of the picture.
TEST(EatingScale, BrushesAndStrokesScaleWithTheCanvas) {
    const TexturePtr brush = pictureOf(16, 16, [](int x, int y) {
        const int dx = 2 * x - 15, dy = 2 * y - 15;
        return dx * dx + dy * dy < 225 ? Color32{9, 9, 9, 255} : Color32{};
    });
    const auto cleared = [](const EatingScene& f) {
        long n = 0;
        for (std::size_t i = 3; i < f.paint->pixels.size(); i += 4) n += f.paint->pixels[i] == 0;
        return n;
    };
    long bite[2] = {};
    for (float scale : {1.0f, 2.0f}) {
        EatingScene f;
        f.build(1080, 1920, nullptr, [&](EatingPaint& p, CanvasSurface&) {
            p.drawMode = DrawMode1::CustomBrush;
            p.useCustomBrushAlpha = false;
            p.useAdditiveColors = false;
            p.customBrushes = {brush};
            p.brushScale = scale;
        });
        f.paint->ReadCurrentCustomBrush();
        EXPECT_EQ(f.paint->customBrushWidth, 16 * static_cast<int>(scale));
        EXPECT_EQ(f.paint->customBrushWidthHalf, 8 * static_cast<int>(scale));
        f.frame();
        f.tap({500.5f, 500.5f});
        bite[scale == 1.0f ? 0 : 1] = cleared(f);
    }
    EXPECT_NEAR(static_cast<double>(bite[1]) / static_cast<double>(bite[0]), 4.0, 0.3)
        << "twice as wide, four times the pixels";

    EatingScene scaled, plain;
    scaled.build(400, 400, nullptr, [](EatingPaint& p, CanvasSurface&) { p.useAdditiveColors = false; });
    plain.build(400, 400, nullptr, [](EatingPaint& p, CanvasSurface&) { p.useAdditiveColors = false; });
    scaled.paint->brushSize = 3;
    scaled.paint->brushScale = 2;
    plain.paint->brushSize = 6;
    EXPECT_EQ(scaled.paint->strokeSize(), 6);
    scaled.paint->DrawCircle(100, 100);
    plain.paint->DrawCircle(100, 100);
    EXPECT_EQ(scaled.paint->pixels, plain.paint->pixels);
    scaled.paint->DrawLine({10, 300}, {300, 300});
    plain.paint->DrawLine({10, 300}, {300, 300});
    EXPECT_EQ(scaled.paint->pixels, plain.paint->pixels) << "stamps spaced as for the scaled size";
}

TEST_F(EatingFixture, UnknownModeDrawsNothingButStillUploads) {
    build(1080, 1920, nullptr, [](EatingPaint& p, CanvasSurface&) { p.drawMode = static_cast<DrawMode1>(7); });
    frame();
    const long before = surface->uploadCount();
    tap({100.5f, 100.5f});
    EXPECT_EQ(paint->pixels, solid(1020, 1920, kWhite));
    EXPECT_EQ(surface->uploadCount(), before + 1);
}

TEST_F(EatingFixture, FillModeFillsTheCanvasWithOneUploadAndAFarEdgeHitDoesNothing) {
    build(1080, 1920, nullptr, [](EatingPaint& p, CanvasSurface&) { p.drawMode = DrawMode1::FloodFill; });
    frame();
    frame([](Input& in) {
        in.setMousePosition({1020.0f, 1920.0f});  // the quad's top-right corner: x = texWidth
        in.pressMouse(0);
    });
    EXPECT_EQ(paint->pixels, solid(1020, 1920, kWhite));
    frame([](Input& in) { in.releaseMouse(0); });
    const long before = surface->uploadCount();
    frame([](Input& in) {
        in.setMousePosition({10.5f, 10.5f});
        in.pressMouse(0);
    });
    EXPECT_EQ(paint->pixels, solid(1020, 1920, kRed));
    EXPECT_EQ(surface->uploadCount(), before + 1);
}

TEST_F(EatingFixture, LockAreaKeepsAPressInsideItsHalf) {
    build(1080, 1920, nullptr, [](EatingPaint& p, CanvasSurface&) {
        p.useLockArea = true;
        p.useAdditiveColors = false;
    });
    EXPECT_EQ(paint->lockMaskPixels, std::vector<std::uint8_t>(paint->pixels.size(), 0));
    for (int y = 0; y < 1920; ++y) canvas_test::set(paint->pixels, 1020, 500, y, {0, 0, 0, 255});
    frame();
    paint->brushSize = 40;
    tap({490.5f, 800.5f});
    EXPECT_EQ(canvasAt(499, 800), kRed);
    EXPECT_EQ(canvasAt(500, 800), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(canvasAt(501, 800), kWhite);
}

// Flags switched on after set-up find no buffer made for them: the canvas stays safe.
TEST_F(EatingFixture, FlagsSwitchedOnAfterSetUpAreSafe) {
    build(1080, 1920, nullptr, [](EatingPaint& p, CanvasSurface&) { p.useAdditiveColors = false; });
    frame();
    paint->brushSize = 10;
    paint->useLockArea = true;       // no mask made at set-up, and the press cannot lock on white...
    paint->useMaskLayerOnly = true;  // ... because no mask image was read
    tap({100.5f, 100.5f});
    EXPECT_TRUE(engine.log().contains("no mask image was read", LogLevel::Warning));
    EXPECT_EQ(paint->pixels, solid(1020, 1920, kWhite));
    paint->useLockArea = false;
    paint->useMaskLayerOnly = false;
    paint->drawMode = DrawMode1::FloodFill;
    paint->useMaskLayerOnly = true;
    tap({300.5f, 300.5f});
    EXPECT_EQ(paint->pixels, solid(1020, 1920, kWhite));

    paint->useMaskLayerOnly = false;
    paint->drawMode = DrawMode1::Default;
    paint->undoEnabled = true;  // the first press makes the copy
    tap({500.5f, 500.5f});
    EXPECT_EQ(canvasAt(500, 500), kRed);
    paint->DoUndo();
    EXPECT_EQ(paint->pixels, solid(1020, 1920, kWhite));
}

// Touch path: a finger that moves 100 pixels in one frame joins the points with stamps on
// every 13th point of the line (brushSize 24), and fingers beyond the 20 slots are ignored.
TEST_F(EatingFixture, TouchLineStampsOnTheRhythmAndHighFingersAreIgnored) {
    build(1080, 1920, nullptr, [](EatingPaint& p, CanvasSurface&) {
        p.enableMouse = false;
        p.enableTouch = true;
        p.useAdditiveColors = false;
    });
    frame();
    paint->brushSize = 24;
    auto touchAt = [](int id, Vec2 p, Touch::Phase phase) {
        return [=](Input& in) { in.setTouches({Touch{.fingerId = id, .position = p, .phase = phase}}); };
    };
    frame(touchAt(3, {100.5f, 400.5f}, Touch::Phase::Began));
    frame(touchAt(3, {200.5f, 400.5f}, Touch::Phase::Moved));

    std::vector<std::uint8_t> expected = solid(1020, 1920, kWhite);
    const game::eating::CircleStampDef def{.radius = 24, .color = kRed, .additive = false};
    game::eating::drawCircleStamp({expected.data(), 1020, 1920}, 100, 400, def);
    game::eating::drawCircleStamp({expected.data(), 1020, 1920}, 200, 400, def);
    for (const auto& [x, y] : reference::LineStamps({100.5f, 400.5f}, {200.5f, 400.5f}, 24))
        game::eating::drawCircleStamp({expected.data(), 1020, 1920}, x, y, def);
    EXPECT_EQ(reference::LineStamps({100.5f, 400.5f}, {200.5f, 400.5f}, 24).front().first, 112);
    EXPECT_EQ(paint->pixels, expected);
    EXPECT_EQ(paint->pixelUVOlds[3], paint->pixelUVs[3]);

    frame(touchAt(25, {600.5f, 900.5f}, Touch::Phase::Began));
    frame(touchAt(25, {700.5f, 900.5f}, Touch::Phase::Moved));
    EXPECT_EQ(paint->pixels, expected);
}

// Renders the canvas texture as a point-sampling renderer does: over the quad's rectangle on
// the current screen, the texel under each screen pixel's centre.
Color32 shownAt(const CanvasSurface& s, const Texture& t, int screenW, int screenH, int px, int py) {
    Vec2 lo, hi;
    s.mesh->rectOn(screenW, screenH, lo, hi);
    const double u = (px + 0.5 - lo.x) / (hi.x - lo.x), v = (py + 0.5 - lo.y) / (hi.y - lo.y);
    const int tx = std::clamp(static_cast<int>(std::floor(u * t.width())), 0, t.width() - 1);
    const int ty = std::clamp(static_cast<int>(std::floor(v * t.height())), 0, t.height() - 1);
    return at(t.pixels(), t.width(), tx, ty);
}

// A tap takes its bite exactly where the finger is, whatever the window: the screen pixel under
// the finger shows the bite once the canvas is drawn.
TEST(EatingRay, TheBiteLandsUnderTheFingerAtAnyWindowSize) {
    struct Size {
        int w, h;
    };
    const TexturePtr picture = pictureOf(900, 700, [](int x, int y) {
        return Color32{std::uint8_t(x), std::uint8_t(y), 1, 255};
    });
    for (Size screen : {Size{1080, 1920}, Size{768, 1024}, Size{1920, 1080}, Size{333, 777}}) {
        EatingScene f;
        f.build(screen.w, screen.h, picture, [](EatingPaint& p, CanvasSurface&) {
            p.useAdditiveColors = false;
            p.paintColor = {0, 0, 250, 255};
        });
        f.frame();
        f.paint->brushSize = 1;
        Vec2 lo, hi;
        f.surface->mesh->rectOn(screen.w, screen.h, lo, hi);
        for (auto [fx, fy] : {std::pair{0.1f, 0.1f}, {0.5f, 0.5f}, {0.93f, 0.77f}, {0.999f, 0.999f}, {0.0f, 0.6f}}) {
            const int px = static_cast<int>(lo.x + fx * (hi.x - lo.x)),
                      py = static_cast<int>(lo.y + fy * (hi.y - lo.y));
            f.tap({px + 0.5f, py + 0.5f});
            EXPECT_EQ(shownAt(*f.surface, *f.paint->tex, screen.w, screen.h, px, py), f.paint->paintColor)
                << screen.w << "x" << screen.h << " at " << px << "," << py;
        }
    }
}

// The same after the window changed size: the quad keeps its place on the screen.
TEST(EatingRay, AResizedWindowKeepsTheBiteUnderTheFinger) {
    EatingScene f;
    f.build(1080, 1920, nullptr, [](EatingPaint& p, CanvasSurface&) { p.useAdditiveColors = false; });
    f.frame();
    f.paint->brushSize = 1;
    f.engine.input().setScreenSize(540, 960);
    f.tap({300.5f, 700.5f});
    EXPECT_EQ(shownAt(*f.surface, *f.paint->tex, 540, 960, 300, 700), f.paint->paintColor);
    EXPECT_EQ(f.canvasAt(601, 1401), f.paint->paintColor);  // (300.5 / 510 * 1020, 700.5 / 960 * 1920)
}

// With the toolkit's canvas quad on the object, it shows the canvas texture over the very
// rectangle the rays hit.
TEST(EatingRay, TheToolkitQuadShowsTheCanvasWhereRaysHit) {
    EatingScene f;
    ui::CanvasQuad* quad = nullptr;
    f.build(1080, 1920, nullptr, [&](EatingPaint& p, CanvasSurface& s) {
        quad = &s.object().addComponent<ui::CanvasQuad>();
        p.useAdditiveColors = false;
    });
    f.frame();
    ASSERT_TRUE(quad->screenRect);
    EXPECT_EQ(quad->texture, f.paint->tex);
    EXPECT_FALSE(quad->smooth) << "the canvas's point filtering reaches the renderer";
    EXPECT_EQ(quad->screenRect->width, 1020.0f);
    EXPECT_EQ(quad->screenRect->height, 1920.0f);
    const ui::ScreenMapping screen{1080, 1920};
    for (Vec2 p : {Vec2{0.5f, 0.5f}, Vec2{511.7f, 1333.2f}, Vec2{1019.5f, 1919.5f}, Vec2{1050.0f, 10.0f}}) {
        const auto a = quad->textureCoordAt(p, screen);
        const auto b = f.surface->raycast(p, f.paint->paintLayerMask, 1080, 1920);
        ASSERT_EQ(a.has_value(), b.has_value()) << p.x;
        if (a) {
            EXPECT_EQ(*a, *b);
        }
    }
    f.engine.input().setScreenSize(540, 960);
    f.frame();
    EXPECT_EQ(quad->screenRect->width, 510.0f);
}

TEST(EatingRay, RaysMissWithoutTheCanvasLayer) {
    EatingScene f;
    f.build(1080, 1920, nullptr, [](EatingPaint& p, CanvasSurface& s) {
        p.paintLayerMask = 0;
        s.layer = 5;
    });
    f.frame();
    f.tap({100.5f, 100.5f});
    EXPECT_EQ(f.paint->pixels, solid(1020, 1920, kWhite));
    EXPECT_EQ(f.eatingSounds(), 0u);
    EXPECT_TRUE(f.paint->wentOutside);
}

}  // namespace
}  // namespace eating_test

/*
 * Tests the stamps that paint into a raw RGBA canvas: round, custom-brush and pattern ones. Worked
 * numbers fix the blend arithmetic first, then small canvases pin down which pixels a stamp covers
 * and how it is placed at the borders. Two randomised tests run the same stamp through the canvas
 * in ReferenceCanvas.h and require identical bytes, so a faster drawing path may not differ by
 * even one rounding step. The last test compares the rectangle each stamp returns with the pixels
 * that really changed.
 */
#include "game/eating/BrushStamp.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "CanvasTestUtil.h"
#include "ReferenceCanvas.h"
#include "game/eating/Blend.h"
#include "game/eating/PatternBrush.h"

namespace game::eating {
namespace {

using namespace canvas_test;

TEST(Blend, WorkedNumbers) {
    // blendByte moves p towards q by the weight t and drops the fraction. For paint alpha 128 the
    // weight is 0.5 * 128 / 255 = 0.251, so 200 towards 0 gives 149.8, stored as 149, and alpha
    // 255 towards 128 gives 223.1, stored as 223.
    struct Case {
        std::uint8_t p, q;
        float t;
        std::uint8_t want;
    };
    const Case cases[] = {
        {200, 0, alphaWeight(0.5f, 255), 100},    // circle, paint (0, 0, 0, 255)
        {200, 0, alphaWeight(0.5f, 128), 149},    // circle, paint (0, 0, 0, 128): colour
        {255, 128, alphaWeight(0.5f, 128), 223},  // ... and alpha
        {200, 10, 0.5f * 1, 105},                 // custom brush alpha 1, strength 0.5
        {255, 1, 0.5f * 1, 128},
        {200, 10, 0.5f * 2, 10},  // alpha 2: weight clamps to 1, a copy
        {10, 200, -3.0f, 10},     // weight clamps to 0
    };
    for (const Case& c : cases) EXPECT_EQ(blendByte(c.p, c.q, c.t), c.want) << int(c.p) << "->" << int(c.q);
}

TEST(CircleStamp, SmallRadiiCoverPointAndSquares) {
    struct Case {
        int radius;
        int pixels;
    };
    // A pixel is covered when its squared distance is strictly below the squared radius. Radius 1
    // leaves just the centre, radius 2 takes the 3 x 3 square since 1 + 1 < 4, and radius 3 takes
    // the whole 5 x 5 square since even the corner has 4 + 4 < 9.
    for (Case c : {Case{0, 0}, {-3, 0}, {1, 1}, {2, 9}, {3, 25}}) {
        Bytes px = solid(20, 20, {0, 0, 0, 0});
        drawCircleStamp({px.data(), 20, 20}, 10, 10, {.radius = c.radius, .color = {9, 9, 9, 9}, .additive = false});
        int painted = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                painted += at(px, 20, x, y) == Color32{9, 9, 9, 9};
            }
        EXPECT_EQ(painted, c.pixels) << "radius " << c.radius;
        if (c.radius == 3) {
            EXPECT_EQ(at(px, 20, 8, 8), (Color32{9, 9, 9, 9}));
        }
    }
}

TEST(CircleStamp, HugeRadiusCoversTheCanvasWithoutOverflow) {
    Bytes px = solid(30, 20, {0, 0, 0, 0});
    drawCircleStamp({px.data(), 30, 20}, 5, 5, {.radius = 3840, .color = {9, 9, 9, 9}, .additive = false});
    EXPECT_EQ(px, solid(30, 20, {9, 9, 9, 9}));
    px = solid(30, 20, {0, 0, 0, 0});
    // 4 r^2 overflows 32 bits from r = 23171 on; the stamp still is the disc.
    drawCircleStamp({px.data(), 30, 20}, -50000, 10, {.radius = 50010, .color = {9, 9, 9, 9}, .additive = false});
    // The centre is far off to the left, and 50010 squared is 2,501,000,100, already past the
    // signed 32-bit limit. The disc's edge must still fall exactly between columns 9 and 10 of the
    // centre row.
    EXPECT_EQ(at(px, 30, 9, 10), (Color32{9, 9, 9, 9}));  // dx = r - 1
    EXPECT_EQ(at(px, 30, 10, 10), (Color32{}));           // dx = r
}

TEST(CircleStamp, AdditiveBlendsTowardsPaint) {
    Bytes px = solid(8, 8, {200, 200, 200, 255});
    drawCircleStamp({px.data(), 8, 8}, 4, 4,
                    {.radius = 1, .color = {0, 0, 0, 128}, .additive = true, .alphaStrength = 0.5f});
    EXPECT_EQ(at(px, 8, 4, 4), (Color32{149, 149, 149, 223}));
    EXPECT_EQ(at(px, 8, 3, 4), (Color32{200, 200, 200, 255}));
}

TEST(CircleStamp, MatchesLiteralOnRandomCanvases) {
    // The fixed seed makes a failing round repeat in the same build. Canvases are 37 to 59 wide
    // and 29 to 45 high while centres run from -30 to 90, so stamps land inside, across the
    // borders and wholly outside.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(-30, 90), radius(-2, 40), flag(0, 1), byte(0, 255);
    for (int round = 0; round < 300; ++round) {
        reference::Canvas ref;
        ref.texWidth = 37 + round % 23;
        ref.texHeight = 29 + round % 17;
        const std::size_t n = static_cast<std::size_t>(ref.texWidth) * ref.texHeight * 4;
        ref.pixels = noise(rng, n);
        ref.brushSize = radius(rng);
        ref.useAdditiveColors = flag(rng);
        // The range goes past both ends of 0 to 1 so that the clamping of the weight is compared
        // as well.
        ref.brushAlphaStrength = std::uniform_real_distribution<float>(-0.2f, 1.4f)(rng);
        ref.paintColor = {std::uint8_t(byte(rng)), std::uint8_t(byte(rng)), std::uint8_t(byte(rng)),
                          std::uint8_t(byte(rng))};
        ref.useLockArea = flag(rng);
        ref.lockMaskPixels.assign(n, 0);
        for (std::size_t i = 0; i < n; i += 4) ref.lockMaskPixels[i] = std::uint8_t(byte(rng) % 3);  // 0, 1 and 2
        // The copy must be taken before DrawCircle changes ref.pixels, or the second stamp would
        // be laid over the first.
        Bytes fast = ref.pixels;
        const int x = coord(rng), y = coord(rng);
        ref.DrawCircle(x, y);
        drawCircleStamp({fast.data(), ref.texWidth, ref.texHeight}, x, y,
                        {.radius = ref.brushSize,
                         .color = ref.paintColor,
                         .additive = ref.useAdditiveColors,
                         .alphaStrength = ref.brushAlphaStrength,
                         .lockMask = ref.useLockArea ? ref.lockMaskPixels.data() : nullptr});
        ASSERT_EQ(fast, ref.pixels) << "round " << round;
    }
}

// A 64 x 64 brush whose alpha is non-zero in a disc of radius 30 about its centre.
Bytes discBrush(Color32 inside) {
    Bytes b(64 * 64 * 4, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if ((x - 32) * (x - 32) + (y - 32) * (y - 32) < 30 * 30) set(b, 64, x, y, inside);
    return b;
}

// The def points at the caller's bytes, so b has to outlive it. widthHalf is rounded down, which
// makes it 0 for a brush one pixel wide. The two differences are the last column and row at which
// the brush still fits, for example 200 - 64 = 136. Flags not set here keep the defaults of
// CustomBrushDef.
CustomBrushDef brushDef(const Bytes& b, int w, int h, int texW, int texH) {
    return {.bytes = b.data(),
            .width = w,
            .height = h,
            .widthHalf = w / 2,
            .texWidthMinusWidth = texW - w,
            .texHeightMinusHeight = texH - h};
}

TEST(CustomBrush, BiteClearsExactlyTheDisc) {
    const int W = 1020, H = 1920;
    Bytes px = solid(W, H, {250, 200, 150, 255});
    const Bytes brush = discBrush({1, 2, 3, 255});
    CustomBrushDef def = brushDef(brush, 64, 64, W, H);
    def.useBrushAlpha = false;
    def.additive = false;
    drawCustomBrushStamp({px.data(), W, H}, 500, 500, def);
    for (int y = 440; y < 560; ++y) {
        for (int x = 440; x < 560; ++x) {
            // The brush starts half its width before the point, at 500 - 32 = 468. The scanned
            // window leaves 28 pixels on each side of it, so paint spilled just outside the brush
            // is caught too.
            const int bx = x - 468, by = y - 468;
            const bool inDisc = bx >= 0 && by >= 0 && bx < 64 && by < 64 && at(brush, 64, bx, by).a != 0;
            const Color32 want = inDisc ? Color32{0, 0, 0, 0} : Color32{250, 200, 150, 255};
            ASSERT_EQ(at(px, W, x, y), want) << x << "," << y;
        }
    }
}

TEST(CustomBrush, PlacementClampsToColumnZeroRowOneAndFarBounds) {
    const int W = 200, H = 150;
    const Bytes brush = solid(64, 64, {5, 6, 7, 255});
    struct Case {
        int px, py, x0, y0;
    };
    // The corner is the point minus 32, then clamped. For (3, 0) that is column -29, moved to 0,
    // and a row that stops at 1, not 0. For (199, 40) column 167 is pulled back to 136 and row 8
    // stays. For (100, 120) row 88 is pulled back to 86.
    for (Case c : {Case{3, 0, 0, 1}, {3, H - 1, 0, H - 64}, {W - 1, 40, W - 64, 8}, {100, 120, 68, H - 64}}) {
        Bytes px = solid(W, H, {0, 0, 0, 0});
        CustomBrushDef def = brushDef(brush, 64, 64, W, H);
        def.additive = false;  // copy
        drawCustomBrushStamp({px.data(), W, H}, c.px, c.py, def);
        int minX = W, minY = H;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (at(px, W, x, y).a != 0) minX = std::min(minX, x), minY = std::min(minY, y);
            }
        EXPECT_EQ(minX, c.x0) << c.px << "," << c.py;
        EXPECT_EQ(minY, c.y0) << c.px << "," << c.py;
    }
}

TEST(CustomBrush, BlendCasesOfTheTwoFlags) {
    struct Case {
        bool alpha, additive;
        std::uint8_t brushAlpha;
        Color32 want;
    };
    // With brush alpha in use, the weight is strength times the raw alpha byte: 0.5 * 1 takes 200
    // halfway to 10, giving 105, while 0.5 * 2 is already a full copy, alpha included. Without it
    // the paint's alpha sets the weight. With both flags off the pixel is cleared to zero,
    // whatever colour the brush holds.
    const Case cases[] = {
        {true, true, 1, {105, 110, 115, 128}}, {true, true, 2, {10, 20, 30, 2}},
        {true, false, 1, {10, 20, 30, 1}},     {false, true, 1, {105, 110, 115, 128}},   // paint alpha 255: weight 0.5
        {false, false, 1, {0, 0, 0, 0}},       {false, false, 0, {200, 200, 200, 255}},  // alpha 0 is skipped
    };
    for (const Case& c : cases) {
        Bytes px = solid(4, 4, {200, 200, 200, 255});
        Bytes brush = solid(1, 1, {10, 20, 30, c.brushAlpha});
        CustomBrushDef def = brushDef(brush, 1, 1, 4, 4);
        def.useBrushAlpha = c.alpha;
        def.additive = c.additive;
        def.paintColor = {0, 0, 0, 255};
        drawCustomBrushStamp({px.data(), 4, 4}, 2, 2, def);
        EXPECT_EQ(at(px, 4, 2, 2), c.want) << c.alpha << c.additive << int(c.brushAlpha);
    }
}

TEST(CustomBrush, MatchesLiteralIncludingBrushesLargerThanTheCanvas) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> size(1, 70), coord(-20, 80), flag(0, 1), byte(0, 255);
    for (int round = 0; round < 300; ++round) {
        reference::Canvas ref;
        ref.texWidth = 20 + round % 41;
        ref.texHeight = 15 + round % 37;
        ref.pixels = noise(rng, static_cast<std::size_t>(ref.texWidth) * ref.texHeight * 4);
        // Brushes reach 70 pixels a side and canvases can be as small as 20 x 15, so the placement
        // bounds below go negative in some rounds, as in 20 - 70 = -50.
        ref.customBrushWidth = size(rng);
        ref.customBrushHeight = size(rng);
        ref.customBrushBytes = noise(rng, static_cast<std::size_t>(ref.customBrushWidth) * ref.customBrushHeight * 4);
        // Random bytes would be 0 once in 256. Zeroing the multiples of 3 makes about a third of
        // the brush transparent, so the skipping of such pixels is tried throughout.
        for (std::size_t i = 3; i < ref.customBrushBytes.size(); i += 4)
            if (ref.customBrushBytes[i] % 3 == 0) ref.customBrushBytes[i] = 0;
        ref.customBrushWidthHalf = static_cast<int>(ref.customBrushWidth * 0.5);
        // Bounds as read for a canvas of another size now and then, as after a later set-up.
        const int boundW = flag(rng) ? ref.texWidth : ref.texWidth + coord(rng);
        ref.texWidthMinusCustomBrushWidth = boundW - ref.customBrushWidth;
        ref.texHeightMinusCustomBrushHeight = ref.texHeight - ref.customBrushHeight;
        ref.useCustomBrushAlpha = flag(rng);
        ref.useAdditiveColors = flag(rng);
        // The raw brush alpha multiplies this strength, so values near 1 make nearly every weight
        // clamp to a copy. The hundredfold smaller ones reach partial blends: alpha 100 at
        // strength 0.005 gives 0.5.
        ref.brushAlphaStrength = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng) * (flag(rng) ? 1.0f : 0.01f);
        ref.paintColor = {1, 2, 3, std::uint8_t(byte(rng))};
        Bytes fast = ref.pixels;
        const int x = coord(rng), y = coord(rng);
        ref.DrawCustomBrush(x, y);
        CustomBrushDef def{.bytes = ref.customBrushBytes.data(),
                           .width = ref.customBrushWidth,
                           .height = ref.customBrushHeight,
                           .widthHalf = ref.customBrushWidthHalf,
                           .texWidthMinusWidth = ref.texWidthMinusCustomBrushWidth,
                           .texHeightMinusHeight = ref.texHeightMinusCustomBrushHeight,
                           .useBrushAlpha = ref.useCustomBrushAlpha,
                           .additive = ref.useAdditiveColors,
                           .alphaStrength = ref.brushAlphaStrength,
                           .paintColor = ref.paintColor};
        drawCustomBrushStamp({fast.data(), ref.texWidth, ref.texHeight}, x, y, def);
        ASSERT_EQ(fast, ref.pixels) << "round " << round;
    }
}

}  // namespace
}  // namespace game::eating

namespace game::eating {
namespace {

using namespace canvas_test;

// The smallest rectangle holding every pixel that differs between the two canvases.
PixelRect changedBox(const Bytes& before, const Bytes& after, int w, int h) {
    PixelRect box;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(before, w, x, y) != at(after, w, x, y)) {
                // The first changed pixel has to seed the box; growing from the empty box would
                // drag its corner towards the origin. The far edges are exclusive, so a single
                // pixel at (3, 4) gives 3, 4, 4, 5.
                if (box.empty()) box = {x, y, x + 1, y + 1};
                box = {std::min<long long>(box.x0, x), std::min<long long>(box.y0, y),
                       std::max<long long>(box.x1, x + 1), std::max<long long>(box.y1, y + 1)};
            }
    return box;
}

// Each stamp reports the box of the pixels it changed (the round ones with a pixel kept all
// round): whole, cut by an edge or a corner, larger than the canvas, off it, or of no size.
TEST(StampRectangles, EachStampReturnsTheBoxOfWhatItChanged) {
    const int W = 40, H = 30;
    const Bytes brush = solid(8, 6, {5, 6, 7, 255});
    const Bytes pattern = solid(4, 4, {1, 2, 3, 255});
    enum class Stamp { Circle, Pattern, Custom };
    struct Case {
        Stamp stamp;
        long long x, y, radius;
    };
    const Case cases[] = {
        {Stamp::Circle, 20, 15, 4},   {Stamp::Circle, 1, 2, 5},    {Stamp::Circle, 39, 29, 3},
        {Stamp::Circle, 20, 15, 100}, {Stamp::Circle, -50, 15, 4}, {Stamp::Circle, 20, 15, 0},
        {Stamp::Circle, 20, 15, 1},   {Stamp::Pattern, 20, 15, 4}, {Stamp::Pattern, 0, 29, 6},
        {Stamp::Pattern, 90, 90, 4},  {Stamp::Custom, 20, 15, 0},  {Stamp::Custom, 0, 0, 0},
        {Stamp::Custom, 39, 29, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "stamp " << static_cast<int>(c.stamp) << " at " << c.x << "," << c.y << " radius " << c.radius);
        // The canvas starts as zeros and the paints are not zero, so each painted pixel shows up
        // as a change.
        const Bytes before = solid(W, H, {0, 0, 0, 0});
        Bytes px = before;
        PixelRect got;
        switch (c.stamp) {
            case Stamp::Circle:
                got = drawCircleStamp({px.data(), W, H}, c.x, c.y,
                                      {.radius = c.radius, .color = {9, 9, 9, 9}, .additive = false});
                break;
            case Stamp::Pattern:
                got = drawPatternStamp(
                    {px.data(), W, H}, c.x, c.y,
                    {.bytes = pattern.data(), .length = pattern.size(), .width = 4, .radius = c.radius});
                break;
            case Stamp::Custom: {
                CustomBrushDef def{.bytes = brush.data(),
                                   .width = 8,
                                   .height = 6,
                                   .widthHalf = 4,
                                   .texWidthMinusWidth = W - 8,
                                   .texHeightMinusHeight = H - 6};
                def.additive = false;
                got = drawCustomBrushStamp({px.data(), W, H}, c.x, c.y, def);
                break;
            }
        }
        PixelRect want = changedBox(before, px, W, H);
        // The round stamps report one pixel more on each side, cut at the canvas. A circle of
        // radius 4 at (20, 15) paints columns 17 to 23, a box from 17 to 24, and must report 16 to
        // 25. An empty box is not widened, so a stamp that misses stays empty.
        if (c.stamp != Stamp::Custom && !want.empty())
            want = {std::max(want.x0 - 1, 0LL), std::max(want.y0 - 1, 0LL), std::min<long long>(want.x1 + 1, W),
                    std::min<long long>(want.y1 + 1, H)};
        if (want.empty()) {
            EXPECT_TRUE(got.empty());
        } else {
            EXPECT_EQ(got, want) << got.x0 << "," << got.y0 << " .. " << got.x1 << "," << got.y1;
        }
    }
}

}  // namespace
}  // namespace game::eating

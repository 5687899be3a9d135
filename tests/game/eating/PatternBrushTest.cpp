/*
 * Checks drawPatternStamp, which fills a disc with a pattern laid out from the canvas origin
 * rather than from the stamp centre, so that separate stamps show parts of one tiling.
 * columnPattern writes each pattern position into its colour, which lets a test read from a canvas
 * pixel where its bytes came from. patternDef wraps such bytes in stamp settings that a test can
 * then adjust. The last test compares random stamps with the reference byte for byte.
 */
#include "game/eating/PatternBrush.h"

#include <gtest/gtest.h>

#include "CanvasTestUtil.h"
#include "ReferenceCanvas.h"

namespace game::eating {
namespace {

using namespace canvas_test;

// A pattern whose pixel (x, y) is (x, y, 77, 255), read column by column.
Bytes columnPattern(int w, int h) {
    Bytes b(static_cast<std::size_t>(w) * h * 4);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            // Within a column y runs fastest: in a 4 x 4 pattern (1, 2) starts at byte 4 * (2 + 1
            // * 4) = 24.
            std::size_t k = 4 * (static_cast<std::size_t>(y) + static_cast<std::size_t>(x) * h);
            b[k] = std::uint8_t(x), b[k + 1] = std::uint8_t(y), b[k + 2] = 77, b[k + 3] = 255;
        }
    return b;
}

// The result points into p, so p must outlive it. No height is passed, only the width and the byte
// length.
PatternStampDef patternDef(const Bytes& p, int w, long long radius) {
    return {.bytes = p.data(), .length = p.size(), .width = w, .radius = radius, .additive = false};
}

TEST(PatternBrush, TilesFromTheCanvasOrigin) {
    const Bytes pattern = columnPattern(4, 4);
    Bytes px = solid(30, 30, {0, 0, 0, 0});
    drawPatternStamp({px.data(), 30, 30}, 10, 10, patternDef(pattern, 4, 3));
    // 12 % 4 = 0 and 9 % 4 = 1 give pattern pixel (0, 1). The corner (8, 8) is inside, since 2 * 2
    // + 2 * 2 = 8 < 9, while column 13 is 3 away and 9 < 9 fails.
    EXPECT_EQ(at(px, 30, 12, 9), (Color32{0, 1, 77, 255}));
    EXPECT_EQ(at(px, 30, 8, 8), (Color32{0, 0, 77, 255}));
    EXPECT_EQ(at(px, 30, 11, 11), (Color32{3, 3, 77, 255}));
    EXPECT_EQ(at(px, 30, 13, 10), (Color32{0, 0, 0, 0}));  // outside the 5 x 5 disc
}

TEST(PatternBrush, TwoStampsJoinWithoutASeam) {
    const Bytes pattern = columnPattern(4, 4);
    Bytes twoStamps = solid(40, 20, {0, 0, 0, 0}), oneBig = twoStamps;
    drawPatternStamp({twoStamps.data(), 40, 20}, 10, 10, patternDef(pattern, 4, 8));
    drawPatternStamp({twoStamps.data(), 40, 20}, 17, 10, patternDef(pattern, 4, 8));
    // Radius 40 covers the whole canvas, so oneBig is the plain tiling. Where twoStamps still has
    // alpha 0, neither of its stamps has drawn, and the loop skips the pixel.
    drawPatternStamp({oneBig.data(), 40, 20}, 14, 10, patternDef(pattern, 4, 40));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            if (at(twoStamps, 40, x, y).a != 0) {
                ASSERT_EQ(at(twoStamps, 40, x, y), at(oneBig, 40, x, y)) << x << "," << y;
            }
        }
}

TEST(PatternBrush, LockAndMissingPatternLeavePixels) {
    const Bytes pattern = columnPattern(4, 4);
    Bytes px = solid(10, 10, {9, 9, 9, 9});
    Bytes lock(400, 0);
    lock[pixelIndex(5, 5, 10)] = 1;
    PatternStampDef def = patternDef(pattern, 4, 4);
    def.lockMask = lock.data();
    drawPatternStamp({px.data(), 10, 10}, 5, 5, def);
    EXPECT_EQ(at(px, 10, 5, 5), (Color32{1, 1, 77, 255}));
    EXPECT_EQ(at(px, 10, 4, 5), (Color32{9, 9, 9, 9}));
    Bytes untouched = solid(10, 10, {9, 9, 9, 9}), copy = untouched;
    drawPatternStamp({copy.data(), 10, 10}, 5, 5, PatternStampDef{.radius = 4});  // before any pattern
    EXPECT_EQ(copy, untouched);
}

TEST(PatternBrush, AdditiveBlendsTowardsThePattern) {
    const Bytes pattern = solid(2, 2, {0, 0, 0, 255});
    Bytes px = solid(4, 4, {200, 200, 200, 255});
    PatternStampDef def = patternDef(pattern, 2, 1);
    def.additive = true;
    // Only the alpha of the paint counts here. At strength 0.5 the share is 0.5 * 128 / 255 =
    // 0.251, so 200 falls by 50.2 to 149.8, which is cut to 149.
    def.paintColor = {1, 1, 1, 128};
    drawPatternStamp({px.data(), 4, 4}, 1, 1, def);
    EXPECT_EQ(at(px, 4, 1, 1), (Color32{149, 149, 149, 255}));
}

TEST(PatternBrush, MatchesLiteralForSquareAndOtherShapes) {
    std::mt19937 rng(13);
    // Centres may lie off the canvas, and the radii -1 and 0 must draw nothing.
    std::uniform_int_distribution<int> size(1, 19), coord(-15, 70), radius(-1, 30), flag(0, 1), byte(0, 255);
    for (int round = 0; round < 300; ++round) {
        reference::Canvas ref;
        ref.texWidth = 10 + round % 50;
        ref.texHeight = 8 + round % 45;
        const std::size_t n = static_cast<std::size_t>(ref.texWidth) * ref.texHeight * 4;
        ref.pixels = noise(rng, n);
        ref.customPatternWidth = size(rng);
        // Unequal sides also exercise the wrap over the byte length, which a square pattern never
        // reaches.
        ref.customPatternHeight = flag(rng) ? ref.customPatternWidth : size(rng);
        ref.patternBrushBytes =
            noise(rng, static_cast<std::size_t>(ref.customPatternWidth) * ref.customPatternHeight * 4);
        ref.brushSize = radius(rng);
        ref.useAdditiveColors = flag(rng);
        ref.paintColor = {0, 0, 0, std::uint8_t(byte(rng))};
        ref.useLockArea = flag(rng);
        ref.lockMaskPixels = noise(rng, n);
        // Only a mark of exactly 1 opens a pixel, so the remainder turns the noise into 0s and 1s.
        for (std::size_t i = 0; i < n; i += 4) ref.lockMaskPixels[i] %= 2;
        Bytes fast = ref.pixels;
        const int x = coord(rng), y = coord(rng);
        ref.DrawPatternCircle(x, y);
        drawPatternStamp({fast.data(), ref.texWidth, ref.texHeight}, x, y,
                         {.bytes = ref.patternBrushBytes.data(),
                          .length = ref.patternBrushBytes.size(),
                          .width = ref.customPatternWidth,
                          .radius = ref.brushSize,
                          .additive = ref.useAdditiveColors,
                          .alphaStrength = ref.brushAlphaStrength,
                          .paintColor = ref.paintColor,
                          .lockMask = ref.useLockArea ? ref.lockMaskPixels.data() : nullptr});
        ASSERT_EQ(fast, ref.pixels) << "round " << round;
    }
}

}  // namespace
}  // namespace game::eating

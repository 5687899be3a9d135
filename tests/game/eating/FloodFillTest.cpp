/*
 * Checks floodFill, drawPoint and chooseFill, first on small canvases with known answers, then
 * against the breadth-first reference on 400 random ones. FillRun keeps the canvas, mask, visited
 * marks and settings of one case, so a second fill on it starts from what the first one left. A
 * fill returns the number of pixels it filled. The random test copies the starting bytes before
 * either side runs, then compares canvas and marks byte for byte.
 */
#include "game/eating/FloodFill.h"

#include <gtest/gtest.h>

#include "CanvasTestUtil.h"
#include "ReferenceCanvas.h"

namespace game::eating {
namespace {

using namespace canvas_test;

constexpr Color32 kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255}, kBlack{0, 0, 0, 255};

// An aggregate that the tests fill in member order: width, height, canvas, mask, lock. The lock
// may start empty, since the kinds that mark pixels give it its size.
struct FillRun {
    int w, h;
    Bytes pixels, mask, lock;
    RegionWork work;
    FillDef def{};
    std::size_t fill(FillKind kind, int x, int y) {
        return floodFill(kind, {pixels.data(), w, h}, mask, lock, x, y, def, work);
    }
};

TEST(FloodFill, UniformCanvasBecomesPaintAndARepeatChangesNothing) {
    FillRun f{1020, 1920, solid(1020, 1920, kWhite), {}, {}};
    EXPECT_EQ(f.fill(FillKind::FloodFill, 10, 10), 1020u * 1920u);
    EXPECT_EQ(f.pixels, solid(1020, 1920, kRed));
    EXPECT_EQ(f.fill(FillKind::FloodFill, 10, 10), 0u);
    EXPECT_TRUE(f.lock.empty());  // the exact fill keeps no visited marks
}

// Black means zero R, G and B with a nonzero alpha: (0, 0, 0, 255) is refused, while (0, 0, 0, 0)
// fills all 6 * 4 = 24 pixels under the same setting.
TEST(FloodFill, BlackSeedsUnderCanDrawOnBlack) {
    FillRun f{6, 4, solid(6, 4, kBlack), {}, {}};
    f.def.canDrawOnBlack = false;
    EXPECT_EQ(f.fill(FillKind::FloodFill, 2, 2), 0u);
    EXPECT_EQ(f.pixels, solid(6, 4, kBlack));
    f.pixels = solid(6, 4, {0, 0, 0, 0});
    EXPECT_EQ(f.fill(FillKind::FloodFill, 2, 2), 24u);
}

TEST(FloodFill, ThresholdTakesNeighboursWithinTheLimitPerChannel) {
    // Row of candidates right of the seed (200, 200, 200, 255); each stops or continues the run.
    struct Case {
        Color32 neighbour;
        bool taken;
    };
    // With limit 128 the seed's 200 admits 72 (difference 128) but not 71 (129), and its alpha 255
    // admits 127 but not 126. One channel out of range is enough to stop the run.
    const Case cases[] = {
        {{72, 72, 72, 127}, true},     {{255, 255, 255, 255}, true}, {{71, 200, 200, 255}, false},
        {{200, 200, 200, 126}, false}, {{200, 200, 200, 200}, true},
    };
    for (const Case& c : cases) {
        // The third pixel differs from the seed by 200 in R, G and B, so it stays. It is within
        // 128 of the first case's neighbour in each channel, so that case shows that the fill
        // compares with the seed and not with the pixel it came from.
        FillRun f{3, 1, solid(3, 1, {0, 0, 0, 255}), {}, {}};
        set(f.pixels, 3, 0, 0, {200, 200, 200, 255});
        set(f.pixels, 3, 1, 0, c.neighbour);
        f.def.paintThreshold = 128;
        f.fill(FillKind::FloodFillWithTreshold, 0, 0);
        EXPECT_EQ(at(f.pixels, 3, 1, 0) == kRed, c.taken) << int(c.neighbour.r) << "," << int(c.neighbour.a);
        EXPECT_EQ(at(f.pixels, 3, 0, 0) == kRed, c.taken);  // the seed only with a matching neighbour
        EXPECT_EQ(at(f.pixels, 3, 2, 0), (Color32{0, 0, 0, 255}));
        EXPECT_EQ(f.lock[0], c.taken);
    }
}

// White and black differ by 255, so neither the default limit nor 0 admits a neighbour. The marks
// start as 7 and end as 0 because they are cleared before the search, even when it finds nothing.
TEST(FloodFill, IsolatedSeedChangesNothingButLeavesZeroedMarks) {
    FillRun f{3, 3, solid(3, 3, kBlack), {}, Bytes(36, 7)};
    set(f.pixels, 3, 1, 1, kWhite);
    EXPECT_EQ(f.fill(FillKind::FloodFillWithTreshold, 1, 1), 0u);
    f.def.paintThreshold = 0;
    EXPECT_EQ(f.fill(FillKind::FloodFillWithTreshold, 1, 1), 0u);
    EXPECT_EQ(at(f.pixels, 3, 1, 1), kWhite);
    EXPECT_EQ(f.lock, Bytes(36, 0));
}

TEST(FloodFill, MaskOnlyFillsTheMaskRegionOnTheCanvasAndMarksIt) {
    const int w = 8, h = 5;
    FillRun f{w, h, solid(w, h, {9, 9, 9, 9}), solid(w, h, kWhite), Bytes(w * h * 4, 1)};
    for (int y = 0; y < h; ++y) set(f.mask, w, 4, y, kBlack);  // a wall in the mask at column 4
    set(f.pixels, w, 1, 1, {1, 2, 3, 4});                      // the canvas does not decide
    // Columns 0 to 3 over 5 rows give 20, the seed included, because a filled neighbour reaches
    // back to it.
    EXPECT_EQ(f.fill(FillKind::FloodFillMaskOnly, 1, 1), 20u);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            EXPECT_EQ(at(f.pixels, w, x, y), (x < 4 ? kRed : Color32{9, 9, 9, 9}));
            EXPECT_EQ(at(f.lock, w, x, y), (Color32{std::uint8_t(x < 4), 0, 0, 0}));
        }
    }
}

TEST(FloodFill, StartsOffTheCanvasOrWithoutMaskDoNothing) {
    FillRun f{4, 4, solid(4, 4, kWhite), {}, Bytes(64, 5)};
    for (FillKind kind : {FillKind::FloodFill, FillKind::FloodFillWithTreshold, FillKind::FloodFillMaskOnly,
                          FillKind::FloodFillMaskOnlyWithThreshold}) {
        for (auto [x, y] : {std::pair{4, 0}, {0, 4}, {-1, 0}, {0, -1}}) EXPECT_EQ(f.fill(kind, x, y), 0u);
        const bool byMask = kind == FillKind::FloodFillMaskOnly || kind == FillKind::FloodFillMaskOnlyWithThreshold;
        EXPECT_EQ(f.fill(kind, 1, 1), byMask ? 0u : 16u);
        // Without this reset the next canvas kind would start on red, the paint colour, and return
        // 0 in place of 16.
        f.pixels = solid(4, 4, kWhite);
    }
}

TEST(FloodFill, DrawPointWritesPaintOnlyInside) {
    Bytes px = solid(2, 1, kWhite);
    // The index is a byte offset: 4 is the second pixel and writes bytes 4 to 7, while 5 would
    // need byte 8 of an 8-byte canvas.
    drawPoint(px, 4, kRed);
    drawPoint(px, 5, kBlack);  // would reach past the end
    drawPoint(px, -1, kBlack);
    EXPECT_EQ(at(px, 2, 0, 0), kWhite);
    EXPECT_EQ(at(px, 2, 1, 0), kRed);
}

// The literal breadth-first fill and the span fill on random blob canvases and masks.
TEST(FloodFill, MatchesLiteralOnRandomCanvases) {
    std::mt19937 rng(3);
    const std::vector<Color32> palette = {
        kWhite, kRed, kBlack, {0, 0, 0, 0}, {200, 200, 200, 255}, {100, 220, 90, 255}, {60, 60, 60, 127}};
    const FillKind kinds[] = {FillKind::FloodFill, FillKind::FloodFillWithTreshold, FillKind::FloodFillMaskOnly,
                              FillKind::FloodFillMaskOnlyWithThreshold};
    std::uniform_int_distribution<int> flag(0, 1), thr(0, 255);
    int bigFills = 0;  // the comparison is worth something only if many fills reach far
    for (int round = 0; round < 400; ++round) {
        reference::Canvas ref;
        ref.texWidth = 1 + round % 53;
        ref.texHeight = 1 + (round * 7) % 41;
        const int w = ref.texWidth, h = ref.texHeight;
        const std::size_t palSize = 2 + round % (palette.size() - 1);
        const std::vector<Color32> pal(palette.begin(), palette.begin() + palSize);
        ref.pixels = blobs(rng, w, h, pal, 40 + round % 50);
        ref.maskPixels = blobs(rng, w, h, pal, 70);
        // Random old marks show which kinds clear them and which leave them untouched, as the
        // exact canvas fill does.
        ref.lockMaskPixels = noise(rng, static_cast<std::size_t>(w) * h * 4);
        ref.paintColor = pal[round % pal.size()];
        ref.paintThreshold = static_cast<std::uint8_t>(round % 3 == 0 ? 0 : thr(rng));
        ref.canDrawOnBlack = flag(rng);
        const FillKind kind = kinds[round % 4];
        // The start must lie inside the canvas, because the reference indexes its bytes without a
        // bounds check.
        const int x = std::uniform_int_distribution<int>(0, w - 1)(rng),
                  y = std::uniform_int_distribution<int>(0, h - 1)(rng);
        FillRun f{w, h, ref.pixels, ref.maskPixels, ref.lockMaskPixels};
        f.def = {ref.paintColor, ref.paintThreshold, ref.canDrawOnBlack};
        bigFills += f.fill(kind, x, y) > 20;
        switch (kind) {
            case FillKind::FloodFill: ref.FloodFill(x, y); break;
            case FillKind::FloodFillWithTreshold: ref.FloodFillWithTreshold(x, y); break;
            case FillKind::FloodFillMaskOnly: ref.FloodFillMaskOnly(x, y); break;
            case FillKind::FloodFillMaskOnlyWithThreshold: ref.FloodFillMaskOnlyWithThreshold(x, y); break;
        }
        ASSERT_EQ(f.pixels, ref.pixels) << "round " << round;
        ASSERT_EQ(f.lock, ref.lockMaskPixels) << "round " << round;
    }
    EXPECT_GT(bigFills, 100);
}

// The first flag picks a threshold kind, the second a mask kind.
TEST(FloodFill, ChoiceFollowsTheTwoFlags) {
    EXPECT_EQ(chooseFill(true, true), FillKind::FloodFillMaskOnlyWithThreshold);
    EXPECT_EQ(chooseFill(true, false), FillKind::FloodFillWithTreshold);
    EXPECT_EQ(chooseFill(false, true), FillKind::FloodFillMaskOnly);
    EXPECT_EQ(chooseFill(false, false), FillKind::FloodFill);
}

}  // namespace
}  // namespace game::eating

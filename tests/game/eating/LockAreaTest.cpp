/*
 * Checks lockArea, which marks the region a press may paint, and chooseLock. The tests press on a
 * canvas, then count or compare the marks, and one also stamps a brush through them. SplitCanvas
 * keeps the marks between presses; they have no bytes at first, so a stamp has to come after a
 * press that succeeded. The random test gives lockArea and the reference the same starting marks
 * and compares the results byte for byte.
 */
#include "game/eating/LockArea.h"

#include <gtest/gtest.h>

#include "CanvasTestUtil.h"
#include "ReferenceCanvas.h"
#include "game/eating/BrushStamp.h"

namespace game::eating {
namespace {

using namespace canvas_test;

constexpr Color32 kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255}, kBlack{0, 0, 0, 255};

// A 40 x 20 white canvas split by a black line at column 20.
struct SplitCanvas {
    static constexpr int w = 40, h = 20;
    Bytes pixels = solid(w, h, kWhite);
    Bytes lock;
    RegionWork work;
    FillDef def{};
    SplitCanvas() {
        for (int y = 0; y < h; ++y) set(pixels, w, 20, y, kBlack);
    }
    bool press(LockKind kind, int x, int y, std::span<const std::uint8_t> mask = {}) {
        return lockArea(kind, {pixels.data(), w, h}, mask, lock, x, y, def, work);
    }
    void stamp(int x, int y) {
        drawCircleStamp({pixels.data(), w, h}, x, y,
                        {.radius = 6, .color = kRed, .additive = false, .lockMask = lock.data()});
    }
    // Marks are 0 or 1 in the first byte of each four, so their sum is the number of locked
    // pixels.
    int lockedCount() const {
        int n = 0;
        for (std::size_t i = 0; i < lock.size(); i += 4) n += lock[i];
        return n;
    }
};

TEST(LockArea, StampsOverTheLineColourOnlyTheLockedHalf) {
    SplitCanvas c;
    ASSERT_TRUE(c.press(LockKind::LockAreaFill, 5, 5));
    EXPECT_EQ(c.lockedCount(), 20 * 20);
    // Radius 6 around column 19 reaches over the line at 20 and into 21, so only the marks keep
    // those columns from turning red.
    c.stamp(19, 10);
    for (int y = 0; y < c.h; ++y) {
        EXPECT_EQ(at(c.pixels, c.w, 20, y), kBlack);
        EXPECT_EQ(at(c.pixels, c.w, 21, y), kWhite);
    }
    EXPECT_EQ(at(c.pixels, c.w, 19, 10), kRed);
}

// A pixel joins if it matches the seed or the paint. From white, red passes as the paint, which
// gives 20 * 20 pixels. From red, seed and paint are the same colour, so only the red 20 * 10
// pixels join, and the marks of the first press are gone by then.
TEST(LockArea, PaintedPartsLockWithTheirRegionAndRedLocksOnlyRed) {
    SplitCanvas c;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) set(c.pixels, c.w, x, y, kRed);
    ASSERT_TRUE(c.press(LockKind::LockAreaFill, 5, 15));  // on white
    EXPECT_EQ(c.lockedCount(), 20 * 20);
    ASSERT_TRUE(c.press(LockKind::LockAreaFill, 5, 5));  // on red: white G, B differ from red's and paint's
    EXPECT_EQ(c.lockedCount(), 20 * 10);
}

// The neighbour equals neither colour as a whole: its R of 7 is only the seed's, its G and B of 0
// only the paint's. It is still locked, since each channel finds its match by itself.
TEST(LockArea, ChannelsPassBySeedOrPaintOneByOne) {
    Bytes px(8);
    set(px, 2, 0, 0, {7, 255, 255, 255});  // the seed
    set(px, 2, 1, 0, {7, 0, 0, 255});      // R as the seed's, G, B, A as the paint's
    Bytes lock;
    RegionWork work;
    ASSERT_TRUE(lockArea(LockKind::LockAreaFill, {px.data(), 2, 1}, {}, lock, 0, 0, {.paintColor = kRed}, work));
    EXPECT_EQ(lock, (Bytes{1, 0, 0, 0, 1, 0, 0, 0}));
}

TEST(LockArea, OpaqueBlackStartKeepsThePreviousMask) {
    SplitCanvas c;
    c.def.canDrawOnBlack = false;
    ASSERT_TRUE(c.press(LockKind::LockAreaFill, 5, 5));
    const Bytes before = c.lock;
    // These three presses are refused before the marks are cleared, so the mask of the first press
    // survives. Column 40 and row 20 are one past the last index.
    EXPECT_FALSE(c.press(LockKind::LockAreaFill, 20, 5));
    EXPECT_FALSE(c.press(LockKind::LockAreaFill, c.w, 5));  // a hit on the far edge
    EXPECT_FALSE(c.press(LockKind::LockAreaFill, 5, c.h));
    EXPECT_EQ(c.lock, before);
}

TEST(LockArea, MaskThresholdZeroLocksExactlyTheMaskRegion) {
    SplitCanvas c;
    Bytes mask = solid(c.w, c.h, {10, 10, 10, 255});
    for (int y = 0; y < c.h; ++y)
        for (int x = 30; x < c.w; ++x) set(mask, c.w, x, y, {11, 10, 10, 255});
    // At limit 0 the step from 10 to 11 in R alone is a border, so the press at column 35 locks
    // just the 10 columns from 30 on.
    c.def.paintThreshold = 0;
    c.def.paintColor = {11, 10, 10, 255};  // no paint-colour alternative for this kind
    ASSERT_TRUE(c.press(LockKind::LockAreaFillWithThresholdMaskOnly, 35, 3, mask));
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) ASSERT_EQ(c.lock[pixelIndex(x, y, c.w)], x >= 30) << x << "," << y;
    EXPECT_FALSE(c.press(LockKind::LockAreaFillMaskOnly, 3, 3));  // no mask read
}

TEST(LockArea, MatchesLiteralOnRandomCanvases) {
    std::mt19937 rng(5);
    const std::vector<Color32> palette = {kWhite, kRed, kBlack, {0, 0, 0, 0}, {255, 255, 0, 255}, {200, 10, 10, 250}};
    const LockKind kinds[] = {LockKind::LockAreaFill, LockKind::LockAreaFillMaskOnly,
                              LockKind::LockMaskFillWithThreshold, LockKind::LockAreaFillWithThresholdMaskOnly};
    std::uniform_int_distribution<int> flag(0, 1), thr(0, 255);
    int bigLocks = 0;
    for (int round = 0; round < 400; ++round) {
        reference::Canvas ref;
        ref.texWidth = 1 + round % 47;
        ref.texHeight = 1 + (round * 5) % 43;
        const int w = ref.texWidth, h = ref.texHeight;
        const std::vector<Color32> pal(palette.begin(), palette.begin() + 2 + round % (palette.size() - 1));
        ref.pixels = blobs(rng, w, h, pal, 30 + round % 60);
        ref.maskPixels = blobs(rng, w, h, pal, 70);
        ref.lockMaskPixels = noise(rng, static_cast<std::size_t>(w) * h * 4);
        ref.paintColor = pal[round % pal.size()];
        ref.paintThreshold = static_cast<std::uint8_t>(round % 3 == 0 ? 0 : thr(rng));
        ref.canDrawOnBlack = flag(rng);
        const LockKind kind = kinds[round % 4];
        const int x = std::uniform_int_distribution<int>(0, w - 1)(rng),
                  y = std::uniform_int_distribution<int>(0, h - 1)(rng);
        // The marks are copied before the reference overwrites them. The canvas needs no copy,
        // because a lock changes marks and no pixels.
        Bytes lock = ref.lockMaskPixels;
        RegionWork work;
        lockArea(kind, {ref.pixels.data(), w, h}, ref.maskPixels, lock, x, y,
                 {ref.paintColor, ref.paintThreshold, ref.canDrawOnBlack}, work);
        switch (kind) {
            case LockKind::LockAreaFill: ref.LockAreaFill(x, y); break;
            case LockKind::LockAreaFillMaskOnly: ref.LockAreaFillMaskOnly(x, y); break;
            case LockKind::LockMaskFillWithThreshold: ref.LockMaskFillWithThreshold(x, y); break;
            case LockKind::LockAreaFillWithThresholdMaskOnly: ref.LockAreaFillWithThresholdMaskOnly(x, y); break;
        }
        ASSERT_EQ(lock, ref.lockMaskPixels) << "round " << round;
        int locked = 0;
        // A refused press leaves the random bytes in place, so this counts the bytes equal to 1
        // and does not sum them.
        for (std::size_t i = 0; i < lock.size(); i += 4) locked += lock[i] == 1;
        bigLocks += locked > 20;
    }
    EXPECT_GT(bigLocks, 100);
}

// The first flag asks for a threshold, the second for the mask as the deciding bytes.
TEST(LockArea, ChoiceFollowsTheTwoFlags) {
    EXPECT_EQ(chooseLock(true, true), LockKind::LockAreaFillWithThresholdMaskOnly);
    EXPECT_EQ(chooseLock(true, false), LockKind::LockMaskFillWithThreshold);
    EXPECT_EQ(chooseLock(false, true), LockKind::LockAreaFillMaskOnly);
    EXPECT_EQ(chooseLock(false, false), LockKind::LockAreaFill);
}

}  // namespace
}  // namespace game::eating

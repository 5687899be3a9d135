/*
 * Marks rectangles in a DamageTiles and checks what rectangles() returns, once against a per-pixel
 * count worked out independently from the tile grid, once for merging down a column. reset() sets
 * the target's size before anything is added.
 */
#include "engine/render/DamageTiles.h"

#include <gtest/gtest.h>

#include <vector>

namespace ui::render {
namespace {

class DamageTilesOfSide : public ::testing::TestWithParam<int> {};

// Every pixel covered by the rectangles once at most, and exactly the tiles the added
// rectangles touch, cut to the target, for the usual tiles and finer ones.
TEST_P(DamageTilesOfSide, RectanglesCoverTheTouchedTilesOnceAndStayOnTheTarget) {
    const int w = 200, h = 130;  // not whole tiles
    const int t = GetParam();
    DamageTiles tiles;
    tiles.reset(w, h, t);
    EXPECT_TRUE(tiles.empty());
    // The second runs past the right and bottom edges; the last starts left of the target and
    // covers only x 0 to 9 of it.
    const std::vector<SDL_Rect> added = {{5, 5, 10, 10}, {150, 100, 80, 80}, {60, 0, 70, 3}, {-20, 70, 30, 1}};
    for (const SDL_Rect& r : added) tiles.add(r);
    EXPECT_FALSE(tiles.empty());
    std::vector<int> covered(static_cast<std::size_t>(w) * h, 0);
    for (const SDL_Rect& r : tiles.rectangles()) {
        // Fatal checks, since the counting below would otherwise write outside covered.
        ASSERT_GE(r.x, 0);
        ASSERT_GE(r.y, 0);
        ASSERT_LE(r.x + r.w, w);
        ASSERT_LE(r.y + r.h, h);
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) ++covered[static_cast<std::size_t>(y) * w + x];
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool touched = false;
            for (const SDL_Rect& r : added) {
                // Last tiles come from the last covered pixel: at side 16, {5, 5, 10, 10} ends at
                // 14, so in tile 0. c1 and r1 may exceed the grid harmlessly, as x and y never do.
                const int c0 = std::max(0, r.x) / t, c1 = (r.x + r.w - 1) / t, r0 = std::max(0, r.y) / t,
                          r1 = (r.y + r.h - 1) / t;
                touched = touched || (x / t >= c0 && x / t <= c1 && y / t >= r0 && y / t <= r1);
            }
            ASSERT_EQ(covered[static_cast<std::size_t>(y) * w + x], touched ? 1 : 0) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Sides, DamageTilesOfSide, ::testing::Values(DamageTiles::kTile, 16));

TEST(DamageTiles, AColumnOfTilesIsOneRectangle) {
    DamageTiles tiles;
    tiles.reset(640, 480);
    tiles.add({70, 10, 40, 300});
    const auto rects = tiles.rectangles();
    ASSERT_EQ(rects.size(), 1u);
    constexpr int t = DamageTiles::kTile;
    // The added columns are 70 to 109; dividing then multiplying by t rounds down to a tile's left
    // edge.
    EXPECT_EQ(rects[0].x, 70 / t * t);
    EXPECT_EQ(rects[0].w, ((109 / t) - (70 / t) + 1) * t);
}

}  // namespace
}  // namespace ui::render

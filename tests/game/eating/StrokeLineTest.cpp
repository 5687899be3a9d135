#include "game/eating/StrokeLine.h"

#include <gtest/gtest.h>

#include <random>

#include "ReferenceCanvas.h"

namespace game::eating {
namespace {

using Points = std::vector<std::pair<long long, long long>>;

Points stamps(engine::Vec2 a, engine::Vec2 b, int brushSize) {
    Points out;
    forEachLineStamp(a, b, brushSize, [&](long long x, long long y) { out.emplace_back(x, y); });
    return out;
}

TEST(StrokeLine, StampsEverySpacingPlusOnePoint) {
    // brushSize 24: spacing 12, a stamp on points 13, 26, ... of the 101 points from 0 to 100.
    const Points p = stamps({0.0f, 5.9f}, {100.7f, 5.2f}, 24);
    ASSERT_EQ(p.size(), 7u);
    for (std::size_t i = 0; i < p.size(); ++i) EXPECT_EQ(p[i], (std::pair<long long, long long>(12 + 13 * long(i), 5)));
    EXPECT_EQ(stamps({3, 3}, {3, 3}, 0), (Points{{3, 3}}));  // spacing 0: every point, the end too
    EXPECT_EQ(stamps({3, 3}, {5, 1}, 1), (Points{{3, 3}, {4, 2}, {5, 1}}));
    EXPECT_TRUE(stamps({0, 0}, {5, 0}, 12).empty());    // too short for the rhythm
    EXPECT_EQ(stamps({0, 0}, {-2, 0}, -5).size(), 3u);  // negative sizes stamp every point
}

TEST(StrokeLine, MatchesLiteralBresenham) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> c(-300.0f, 300.0f);
    std::uniform_int_distribution<int> size(-3, 60);
    for (int round = 0; round < 2000; ++round) {
        const engine::Vec2 a{c(rng), c(rng)}, b{c(rng), c(rng)};
        const int s = size(rng);
        ASSERT_EQ(stamps(a, b, s), reference::LineStamps(a, b, s)) << round;
    }
}

}  // namespace
}  // namespace game::eating

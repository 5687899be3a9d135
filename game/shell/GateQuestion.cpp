#include "game/shell/GateQuestion.h"

#include <algorithm>
#include <vector>

namespace game {

namespace {

// 0..n-1 from the generator's own output: the standard distributions draw differently on
// different standard libraries, and a seeded run must ask the same questions everywhere.
int pick(std::mt19937& random, int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); }

template <class T>
void shuffle(std::vector<T>& items, std::mt19937& random) {
    for (int i = static_cast<int>(items.size()) - 1; i > 0; --i)
        std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(pick(random, i + 1))]);
}

bool sameAnswers(std::array<int, 4> a, std::array<int, 4> b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

GateQuestion draw(std::mt19937& random) {
    constexpr int span = kGateLargestFactor - kGateSmallestFactor + 1;
    GateQuestion q;
    q.left = kGateSmallestFactor + pick(random, span);
    q.right = kGateSmallestFactor + pick(random, span);
    const int p = q.product();
    // Near misses are what a hurried grown-up might nearly say: one row of the table off, one
    // off, ten off. A small product still has at least five of them.
    std::vector<int> misses;
    for (int m : {p + q.left, p - q.left, p + q.right, p - q.right, p + 1, p - 1, p + 10, p - 10})
        if (m > 0 && m != p && std::find(misses.begin(), misses.end(), m) == misses.end()) misses.push_back(m);
    shuffle(misses, random);
    q.rightIndex = pick(random, 4);
    for (int i = 0, miss = 0; i < 4; ++i)
        q.answers[static_cast<std::size_t>(i)] = i == q.rightIndex ? p : misses[static_cast<std::size_t>(miss++)];
    return q;
}

}  // namespace

std::string GateQuestion::text() const { return std::to_string(left) + " \u00D7 " + std::to_string(right) + " = ?"; }

GateQuestion makeGateQuestion(std::mt19937& random, const GateQuestion* previous) {
    GateQuestion q = draw(random);
    // Most draws differ already; the 36 products leave plenty to draw again from.
    while (previous && sameAnswers(q.answers, previous->answers)) q = draw(random);
    return q;
}

}  // namespace game

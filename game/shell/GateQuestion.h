#pragma once
// The grown-ups' question of the parental gate: the product of two numbers from 2 to 9, with
// four answers to choose from, the right one and three near misses, in a random order. A young
// child cannot work it out; a grown-up answers it in two seconds.
#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace game {

struct GateQuestion {
    int left = 2, right = 2;       // the two factors, 2..9
    std::array<int, 4> answers{};  // in the order the answer buttons show them
    int rightIndex = 0;            // the place of left * right among them

    int product() const { return left * right; }
    // "7 × 8 = ?"
    std::string text() const;
};

inline constexpr int kGateSmallestFactor = 2;
inline constexpr int kGateLargestFactor = 9;

// A new question drawn from `random`. Its four answers are different, positive, hold the right
// one once, and are never the same four as those of `previous` (in any order).
GateQuestion makeGateQuestion(std::mt19937& random, const GateQuestion* previous = nullptr);

}  // namespace game

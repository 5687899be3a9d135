/*
 * Checks the multiplication questions of the gate by drawing many of them from seeded generators,
 * so a failure can be repeated. Each draw is held against the rules for factors, answers and the
 * place of the right one, and is then passed to the next draw as the question not to repeat.
 * Further tests bound the wrong answers and check the written text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "game/shell/GateQuestion.h"

using game::GateQuestion;
using game::makeGateQuestion;

namespace {

// Drops the order, so the same four numbers on other buttons still count as a repeat.
std::multiset<int> answerSet(const GateQuestion& q) { return {q.answers.begin(), q.answers.end()}; }

}  // namespace

TEST(GateQuestion, EveryQuestionHoldsTheRightAnswerOnceAmongFourAndNeverRepeatsTheLastFour) {
    for (std::uint32_t seed : {1u, 2u, 7u, 12345u, 4294967295u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::set<std::pair<int, int>> factors;
        std::set<int> places;
        std::optional<GateQuestion> previous;
        for (int i = 0; i < 2000; ++i) {
            // The first question has no predecessor and passes null; later ones must differ from
            // `previous` in at least one answer.
            const GateQuestion q = makeGateQuestion(random, previous ? &*previous : nullptr);
            ASSERT_GE(q.left, 2);
            ASSERT_LE(q.left, 9);
            ASSERT_GE(q.right, 2);
            ASSERT_LE(q.right, 9);
            ASSERT_GE(q.rightIndex, 0);
            ASSERT_LT(q.rightIndex, 4);
            ASSERT_EQ(q.answers[static_cast<std::size_t>(q.rightIndex)], q.product());
            ASSERT_EQ(std::count(q.answers.begin(), q.answers.end(), q.product()), 1);
            const auto set = answerSet(q);
            ASSERT_EQ(std::set<int>(set.begin(), set.end()).size(), 4u) << "four different answers";
            ASSERT_GT(*set.begin(), 0);
            if (previous) {
                ASSERT_NE(set, answerSet(*previous)) << "the same four answers twice in a row";
            }
            factors.insert({q.left, q.right});
            places.insert(q.rightIndex);
            previous = q;
        }
        // Eight values for each factor give 8 * 8 = 64 ordered pairs, so 3 x 4 and 4 x 3 count
        // separately.
        EXPECT_EQ(factors.size(), 64u) << "every pair of 2..9 comes up";
        EXPECT_EQ(places.size(), 4u) << "the right answer is on every button in turn";
    }
}

TEST(GateQuestion, NearMissesAreCloseToTheProductAndTheSameSeedAsksTheSame) {
    std::mt19937 a(99), b(99);
    for (int i = 0; i < 200; ++i) {
        const GateQuestion q = makeGateQuestion(a);
        // Equal seeds and equal calls must give equal questions, so nothing but the generator may
        // feed the draw.
        const GateQuestion r = makeGateQuestion(b);
        ASSERT_EQ(q.answers, r.answers);
        // For 7 x 8 = 56 the answers must lie between 46 and 66.
        for (int answer : q.answers) EXPECT_LE(std::abs(answer - q.product()), 10) << q.text();
    }
}

TEST(GateQuestion, TheQuestionIsWrittenInDigits) {
    GateQuestion q;
    q.left = 7;
    q.right = 8;
    // The escape is the multiplication sign, not the letter x.
    EXPECT_EQ(q.text(), "7 \u00D7 8 = ?");
}

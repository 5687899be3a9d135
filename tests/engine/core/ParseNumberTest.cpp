// Decimal numbers read alike in every standard library and locale.
#include <gtest/gtest.h>

#include <locale>
#include <optional>

#include "engine/core/ParseNumber.h"

using engine::parseNumber;

// The refused texts include prefixes that would parse alone: "1x", "1e" and "0x10" begin with a
// valid number, so an answer counts only when the whole text is used up. "1e400" is well formed
// but beyond the largest double, about 1.8e308, and gives no value rather than infinity.
TEST(ParseNumber, TheWholeTextIsOneFiniteDecimalNumber) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"0.5", 0.5},
        {"-2", -2.0},
        {"1e3", 1000.0},
        {"2.5E-1", 0.25},
        {".25", 0.25},
        {"3.", 3.0},
        {"60", 60.0},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1x", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e", std::nullopt},
        {"1e400", std::nullopt},
        {"1,5", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseNumber(c.text), c.value);
    }
}

// A player's language with a decimal comma (here a global C++ locale that has one) changes
// nothing.
TEST(ParseNumber, TheLocaleDoesNotChangeTheDecimalPoint) {
    struct DecimalComma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale owns the new facet by reference count, so nothing here deletes it.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
    EXPECT_EQ(parseNumber("0.5"), 0.5);
    EXPECT_EQ(parseNumber("0,5"), std::nullopt);
    // The global locale belongs to the whole process, so it is put back for later tests.
    std::locale::global(before);
}

/*
 * Checks the whole text against a small decimal grammar, then lets a stream convert it. The stream
 * alone would accept leading blanks, a '+' or trailing text, so the check has to come first.
 */
#include "engine/core/ParseNumber.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <string>

namespace engine {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from `at` on; how many.
std::size_t digits(std::string_view text, std::size_t& at) {
    // Advances the caller's `at` past the digits, so successive calls walk through the text.
    const std::size_t start = at;
    while (at < text.size() && isDigit(text[at])) ++at;
    return at - start;
}

// -?(digits(.digits?)?|.digits)([eE][+-]?digits)?
bool isDecimal(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-') ++at;
    std::size_t mantissa = digits(text, at);
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digits(text, at);
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "-" do not.
    if (mantissa == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (digits(text, at) == 0) return false;
    }
    return at == text.size();
}

}  // namespace

std::optional<double> parseNumber(std::string_view text) {
    if (!isDecimal(text)) return std::nullopt;
    // The classic locale: a decimal point whatever the player's language.
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    // Text can fit the grammar and still be out of range: "1e999" is refused here.
    if (in.fail() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace engine

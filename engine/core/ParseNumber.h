#pragma once
// Decimal numbers from text the way a C++17 std::from_chars reads them, in every standard
// library (libc++, the library of the Android and browser toolchains, has no floating-point
// from_chars) and whatever the process's locale.
#include <optional>
#include <string_view>

namespace engine {

// The whole of `text` as a finite decimal number ("0.5", "-2", "1e3", ".25"), or nullopt for
// anything else: blanks, a leading '+', hexadecimal, "inf", "nan", trailing characters, or a
// number too large for a double.
std::optional<double> parseNumber(std::string_view text);

}  // namespace engine

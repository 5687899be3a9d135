#pragma once
// What the fuzz targets share: a broken promise stops the run like a sanitizer finding does.
#include <cstdlib>
#include <string_view>

namespace fuzz {

inline void require(bool promise) {
    if (!promise) std::abort();
}

// One line as a log or a message must be: no control character in it.
inline bool printable(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace fuzz

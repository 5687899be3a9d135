/*
 * Judges a URL by its scheme: urlScheme copies it lower-cased into a buffer the caller owns, and
 * isOpenableURL compares the result with a short fixed list.
 */
#include "engine/platform/UrlPolicy.h"

#include <array>

#include "engine/core/LogText.h"

namespace engine {

std::string_view urlScheme(std::string_view url, char (&buffer)[16]) {
    const auto colon = url.find(':');
    // A scheme of 16 characters or more counts as none, as it would not fit the buffer.
    if (colon == std::string_view::npos || colon == 0 || colon >= sizeof buffer) return {};
    for (std::size_t i = 0; i < colon; ++i) {
        char c = url[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other)) return {};
        buffer[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // The view points into the caller's buffer and is valid only as long as that is.
    return {buffer, colon};
}

bool isOpenableURL(std::string_view url) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    char buffer[16];
    const auto scheme = urlScheme(url, buffer);
    // A scheme with nothing after it is refused: for "https:" 5 + 1 reaches the size, 6.
    if (scheme.empty() || scheme.size() + 1 >= url.size()) return false;
    constexpr std::array<std::string_view, 3> allowed{"market", "amzn", "https"};
    for (auto a : allowed)
        if (scheme == a) return true;
    return false;
}

std::string refusedURLLine(std::string_view url) {
    return "URL refused (only market:, amzn: and https: are opened): " + escapeForLog(url, 300);
}

}  // namespace engine

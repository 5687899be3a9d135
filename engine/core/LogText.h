#pragma once
// Outside text (a server's answer, a file's name, a script's line) made fit for one log line.
// Every log line that carries outside text passes it through escapeForLog, so the text can
// neither start a line of its own in a log file or the on-screen log, nor move the terminal's
// cursor, nor flood a line. Header-only: kiv-server, which links no engine library, uses it too.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// `text` with control characters, DEL and backslashes written as \xNN (so an escape in the
// text cannot pass for one of ours), cut after `max` characters of the result with "..." when
// there was more.
inline std::string escapeForLog(std::string_view text, std::size_t max = 200) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    std::size_t i = 0;
    for (; i < text.size() && out.size() < max; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f || c == '\\') {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (i < text.size()) out += "...";
    return out;
}

// Whether `text` holds a character escapeForLog would escape as a line breaker or terminal
// control (a backslash alone is harmless).
inline bool hasControlCharacters(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

}  // namespace engine

/*
 * Walks the RIFF chunks after the 12-byte header, keeping the byte rate from "fmt " until "data"
 * gives the size to divide by it; a "data" chunk met first therefore yields 0.
 */
#include "engine/media/WavLength.h"

#include <cstdint>
#include <cstring>

namespace engine {

namespace {
std::uint32_t le32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return u[0] | (u[1] << 8) | (u[2] << 16) | (std::uint32_t(u[3]) << 24);
}
}  // namespace

double wavLength(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return 0;
    std::uint32_t byteRate = 0;
    std::size_t at = 12;
    while (bytes.size() - at >= 8) {
        const std::string_view id = bytes.substr(at, 4);
        const std::uint32_t size = le32(bytes.data() + at + 4);
        at += 8;
        if (id == "data") return byteRate ? static_cast<double>(size) / byteRate : 0;
        if (id == "fmt ") {
            if (size < 16 || bytes.size() - at < 16) return 0;
            byteRate = le32(bytes.data() + at + 8);
        }
        // An odd chunk has a pad byte its size leaves out: 5 skips 6.
        const std::size_t skip = std::size_t{size} + (size & 1);
        // Keeps `at` within the bytes, so the loop's subtraction cannot wrap.
        if (skip > bytes.size() - at) return 0;
        at += skip;
    }
    return 0;
}

}  // namespace engine

#include "game/eating/CanvasBuffers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace game::eating {

void fillPixelRun(std::uint8_t* dst, std::size_t count, Color32 color) {
    const std::uint8_t px[4] = {color.r, color.g, color.b, color.a};
    // One byte value in all four channels (white, transparent black): memset is the fastest
    // writer there is.
    if (px[0] == px[1] && px[0] == px[2] && px[0] == px[3]) {
        std::memset(dst, px[0], 4 * count);
        return;
    }
    // Otherwise 64-byte blocks of the pixel repeated: each constant-sized memcpy is a few wide
    // stores, with no call, no read of what was written and no branch per pixel.
    std::uint8_t block[64];
    for (int i = 0; i < 64; i += 4) std::memcpy(block + i, px, 4);
#if defined(__x86_64__) && defined(__GNUC__)
    // A long run is one string store of the pixel word: the processor writes whole lines
    // without reading them first, as memset's own large writes do.
    if (count >= 256) {
        std::uint32_t word;
        std::memcpy(&word, px, 4);
        asm volatile("rep stosl" : "+D"(dst), "+c"(count) : "a"(word) : "memory");
        return;
    }
#endif
    for (; count >= 16; count -= 16, dst += 64) std::memcpy(dst, block, 64);
    for (; count >= 4; count -= 4, dst += 16) std::memcpy(dst, block, 16);
    for (; count > 0; --count, dst += 4) std::memcpy(dst, px, 4);
}

void fillColor(std::span<std::uint8_t> bytes, Color32 color) { fillPixelRun(bytes.data(), bytes.size() / 4, color); }

bool copyBuffer(std::span<std::uint8_t> dst, std::span<const std::uint8_t> src) {
    if (dst.size() != src.size()) return false;
    if (!src.empty()) std::memcpy(dst.data(), src.data(), src.size());
    return true;
}

std::uint8_t unitToByte(float unit) {
    const float v = unit * 255.0f;
    if (!(v > 0.0f)) return 0;  // also NaN
    if (v >= 255.0f) return 255;
    return static_cast<std::uint8_t>(v);
}

void readPictureRows(PictureView src, std::span<std::uint8_t> dst, int width, int height) {
    if (src.width <= 0 || src.height <= 0 || width <= 0 || height <= 0) return;
    // An 8-bit channel read as v / 255 and scaled back by 255 truncates to v again for every
    // byte value, so reading a picture is a copy of its bytes.
    if (src.width == width && src.height == height) {
        std::memcpy(dst.data(), src.bytes, src.byteSize());
        return;
    }
    for (int y = 0; y < height; ++y) {
        const int sy = std::min(y, src.height - 1);
        const std::uint8_t* srow = src.bytes + pixelIndex(0, sy, src.width);
        std::uint8_t* drow = dst.data() + pixelIndex(0, y, width);
        const int common = std::min(width, src.width);
        std::memcpy(drow, srow, 4 * static_cast<std::size_t>(common));
        for (int x = common; x < width; ++x) std::memcpy(drow + 4 * x, srow + 4 * (src.width - 1), 4);
    }
}

void readPictureColumns(PictureView src, std::span<std::uint8_t> dst) {
    for (int x = 0; x < src.width; ++x) {
        std::uint8_t* col = dst.data() + pixelIndex(0, x, src.height);
        for (int y = 0; y < src.height; ++y) std::memcpy(col + 4 * y, src.bytes + pixelIndex(x, y, src.width), 4);
    }
}

void copyFitting(PictureView src, PixelGrid dst) {
    const int w = std::max(0, std::min(src.width, dst.width));
    const int h = std::max(0, std::min(src.height, dst.height));
    for (int y = 0; y < dst.height; ++y) {
        std::uint8_t* drow = dst.bytes + pixelIndex(0, y, dst.width);
        int copied = 0;
        if (y < h) {
            std::memcpy(drow, src.bytes + pixelIndex(0, y, src.width), 4 * static_cast<std::size_t>(w));
            copied = w;
        }
        std::memset(drow + 4 * copied, 0, 4 * static_cast<std::size_t>(dst.width - copied));
    }
}

}  // namespace game::eating

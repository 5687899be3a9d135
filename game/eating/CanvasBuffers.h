#pragma once
// The eating canvas keeps its picture as plain RGBA byte buffers, 8 bits per channel, with
// pixel (x, y) at byte 4 * (x + y * width) and row 0 at the bottom of the picture. This file
// holds the view type the drawing code works on and the whole-buffer operations: filling,
// copying, reading a picture in rows or in columns, and copying into a differently sized buffer.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace game::eating {

using engine::Color32;

// Byte offset of pixel (x, y) in a buffer `width` pixels wide.
constexpr std::size_t pixelIndex(int x, int y, int width) {
    return 4 * (static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
}

// A rectangle of canvas pixels, x0 .. x1 - 1 by y0 .. y1 - 1 (half-open): what a stamp changed.
struct PixelRect {
    long long x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const PixelRect&) const = default;
};

// A canvas-sized RGBA buffer seen as a grid; it does not own the bytes. `bytes` holds at least
// 4 * width * height bytes.
struct PixelGrid {
    std::uint8_t* bytes = nullptr;
    int width = 0;
    int height = 0;

    bool contains(long long x, long long y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::size_t byteSize() const { return pixelIndex(0, height, width); }
};

// A read-only picture in the same layout (row 0 at the bottom).
struct PictureView {
    const std::uint8_t* bytes = nullptr;
    int width = 0;
    int height = 0;

    std::size_t byteSize() const { return pixelIndex(0, height, width); }
};

// Writes `color` into `count` pixels from `dst` on.
void fillPixelRun(std::uint8_t* dst, std::size_t count, Color32 color);

// Writes `color` into every pixel of `bytes` (whose size is a multiple of 4).
void fillColor(std::span<std::uint8_t> bytes, Color32 color);

// Copies `src` into `dst` from byte 0; returns false, changing nothing, when the sizes differ.
bool copyBuffer(std::span<std::uint8_t> dst, std::span<const std::uint8_t> src);

// A channel in 0..1 as the byte the canvas stores: times 255, truncated towards zero, clamped.
std::uint8_t unitToByte(float unit);

// Reads `src` into the `width` x `height` buffer `dst` row by row, from row 0 upward. A source of
// another size is read with its coordinates clamped to its edges, as a clamping texture reads.
// `dst` must hold 4 * width * height bytes; an empty source leaves it unchanged.
void readPictureRows(PictureView src, std::span<std::uint8_t> dst, int width, int height);

// Reads `src` into `dst` column by column: source pixel (x, y) lands at byte
// 4 * (y + x * src.height). `dst` must hold src.byteSize() bytes.
void readPictureColumns(PictureView src, std::span<std::uint8_t> dst);

// Copies the part of `src` that fits into `dst` (both row 0 at the bottom): the rectangle of
// the smaller width and height, anchored at pixel (0, 0). Pixels of `dst` beyond it become 0.
void copyFitting(PictureView src, PixelGrid dst);

}  // namespace game::eating

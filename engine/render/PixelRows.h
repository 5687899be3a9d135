#pragma once
// What the renderer's own blending loops share (SpriteBlend.h, FillBlend.h): SDL's
// exact division by 255, and the rows of a picture that fall on a frame cut to a rectangle.
#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace ui::render {

// x * y / 255 rounded down, exactly, for x and y of 0 .. 255.
inline std::uint32_t timesOver255(std::uint32_t x, std::uint32_t y) {
    const std::uint32_t t = x * y;
    return (t + 1 + (t >> 8)) >> 8;
}

// Calls row(from, onto, count) for each row of `source` (width x height words, rows of `width`)
// with its top left at (x, y) on `target` (rows of `pitch` bytes) cut to `clip`: `count` words
// of the picture from `from` over as many of the frame's from `onto`.
template <class Row>
void forEachRowOnto(const std::uint32_t* source, int width, int height, int x, int y, std::uint32_t* target, int pitch,
                    const SDL_Rect& clip, Row&& row) {
    const int x0 = std::max(x, clip.x), x1 = std::min(x + width, clip.x + clip.w);
    const int y0 = std::max(y, clip.y), y1 = std::min(y + height, clip.y + clip.h);
    if (x1 <= x0) return;
    for (int r = y0; r < y1; ++r)
        row(source + static_cast<std::size_t>(r - y) * static_cast<std::size_t>(width) + (x0 - x),
            reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(target) +
                                             static_cast<std::ptrdiff_t>(r) * pitch) +
                x0,
            x1 - x0);
}

}  // namespace ui::render

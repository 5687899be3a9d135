#pragma once
// The region search shared by the flood fills and the lock areas: the 4-connected region of
// pixels around a start pixel, found run by run along rows (a span fill) instead of pixel by
// pixel, which reaches the same pixels as a breadth-first walk over the four neighbours.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/eating/CanvasBuffers.h"

namespace game::eating {

// Work state kept between searches, so a press allocates nothing canvas-sized.
struct RegionWork {
    struct Segment {
        int y, xl, xr, dy;  // run [xl, xr] of row y was claimed; row y + dy is to be looked at
    };
    std::vector<Segment> stack;
};

// Per channel and byte value: does the channel pass? A pixel passes when all four channels do.
struct ChannelTest {
    std::uint8_t ok[4][256] = {};

    bool passes(const std::uint8_t* px) const { return (ok[0][px[0]] & ok[1][px[1]] & ok[2][px[2]] & ok[3][px[3]]) != 0; }
};

inline std::uint32_t loadPixel(const std::uint8_t* px) {
    std::uint32_t v;
    std::memcpy(&v, px, 4);
    return v;
}

// Claims the 4-connected region of the start pixel (x, y) on a width x height grid.
// `fillable(i)` says whether pixel i = x + y * width may join; it must turn false once
// `claim(y, xl, xr)` has claimed the pixel. The start pixel must be fillable.
template <class Fillable, class Claim>
void claimRegion(int width, int height, int x, int y, Fillable&& fillable, Claim&& claim, RegionWork& work) {
    auto& stack = work.stack;
    stack.clear();
    auto push = [&](int row, int xl, int xr, int dy) {
        if (row + dy >= 0 && row + dy < height) stack.push_back({row, xl, xr, dy});
    };
    const std::size_t w = static_cast<std::size_t>(width);
    {
        const std::size_t base = static_cast<std::size_t>(y) * w;
        int l = x, r = x;
        while (l > 0 && fillable(base + l - 1)) --l;
        while (r < width - 1 && fillable(base + r + 1)) ++r;
        claim(y, l, r);
        push(y, l, r, 1);
        push(y, l, r, -1);
    }
    while (!stack.empty()) {
        const RegionWork::Segment s = stack.back();
        stack.pop_back();
        const int ny = s.y + s.dy;
        const std::size_t base = static_cast<std::size_t>(ny) * w;
        int xx = s.xl;
        while (xx <= s.xr) {
            if (!fillable(base + xx)) {
                ++xx;
                continue;
            }
            int a = xx, b = xx;
            while (a > 0 && fillable(base + a - 1)) --a;
            while (b < width - 1 && fillable(base + b + 1)) ++b;
            claim(ny, a, b);
            push(ny, a, b, s.dy);
            // Where the new run reaches past the run it came from, the row behind may hold
            // pixels not seen yet.
            if (a < s.xl) push(ny, a, s.xl - 1, -s.dy);
            if (b > s.xr) push(ny, s.xr + 1, b, -s.dy);
            xx = b + 2;
        }
    }
}

// Whether any of the four neighbours of (x, y) passes `passes(i)`: the start pixel itself
// joins a region only when one of them does.
template <class Passes>
bool anyNeighbourPasses(int width, int height, int x, int y, Passes&& passes) {
    const std::size_t i = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    return (y - 1 >= 0 && passes(i - width)) || (x + 1 < width && passes(i + 1)) || (x - 1 >= 0 && passes(i - 1)) ||
           (y + 1 < height && passes(i + width));
}

// Makes `buffer` a zeroed buffer of `size` bytes, reusing its storage when the size is unchanged.
inline void resetZeroed(std::vector<std::uint8_t>& buffer, std::size_t size) {
    if (buffer.size() == size)
        std::memset(buffer.data(), 0, size);
    else
        buffer.assign(size, 0);
}

}  // namespace game::eating

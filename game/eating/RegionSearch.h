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

// Which bytes pass, per channel: those in range 0 or in range 1 (inclusive). A pixel passes
// when all four of its channels do.
struct ChannelRanges {
    std::uint8_t lo[2][4] = {};
    std::uint8_t hi[2][4] = {};

    // Values within `threshold` of `a`, or of `b` when given (else range 1 repeats range 0).
    static ChannelRanges around(Color32 a, std::uint8_t threshold, const Color32* b = nullptr);
};

// Decides which pixels may still join a region: the deciding buffer passes the ranges and,
// with a visited buffer (stride 4, first byte 1 = reached, other bytes 0), the pixel is not
// yet reached.
class RegionMatcher {
public:
    RegionMatcher(const std::uint8_t* decide, const std::uint8_t* visited, const ChannelRanges& ranges);

    bool passes(std::size_t i) const {
        const std::uint8_t* px = decide_ + 4 * i;
        return (ok_[0][px[0]] & ok_[1][px[1]] & ok_[2][px[2]] & ok_[3][px[3]]) != 0;
    }
    bool fillable(std::size_t i) const { return (!visited_ || visited_[4 * i] == 0) && passes(i); }
    // With pixel base + x fillable: the last x' in [x, xMax] such that x .. x' are all fillable.
    int extendRight(std::size_t base, int x, int xMax) const;

private:
    const std::uint8_t* decide_;
    const std::uint8_t* visited_;
    ChannelRanges ranges_;
    bool exactOne_ = false;  // a single accepted colour
    std::uint8_t ok_[4][256];
};

// Claims the 4-connected region of the start pixel (x, y) on a width x height grid: the
// matcher says whether pixel i = x + y * width may join, and must say no once
// `claim(y, xl, xr)` has claimed it. The start pixel must be fillable.
template <class Claim>
void claimRegion(int width, int height, int x, int y, const RegionMatcher& m, Claim&& claim, RegionWork& work) {
    auto& stack = work.stack;
    stack.clear();
    auto push = [&](int row, int xl, int xr, int dy) {
        if (row + dy >= 0 && row + dy < height) stack.push_back({row, xl, xr, dy});
    };
    const std::size_t w = static_cast<std::size_t>(width);
    {
        const std::size_t base = static_cast<std::size_t>(y) * w;
        int l = x, r = x;
        while (l > 0 && m.fillable(base + l - 1)) --l;
        r = m.extendRight(base, r, width - 1);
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
            if (!m.fillable(base + xx)) {
                ++xx;
                continue;
            }
            int a = xx, b = xx;
            while (a > 0 && m.fillable(base + a - 1)) --a;
            b = m.extendRight(base, b, width - 1);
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

// Whether any of the four neighbours of (x, y) passes: the start pixel itself joins a region
// only when one of them does.
inline bool anyNeighbourPasses(int width, int height, int x, int y, const RegionMatcher& m) {
    const std::size_t i = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    const std::size_t w = static_cast<std::size_t>(width);
    return (y - 1 >= 0 && m.passes(i - w)) || (x + 1 < width && m.passes(i + 1)) || (x - 1 >= 0 && m.passes(i - 1)) ||
           (y + 1 < height && m.passes(i + w));
}

// Makes `buffer` a zeroed buffer of `size` bytes, reusing its storage when the size is unchanged.
inline void resetZeroed(std::vector<std::uint8_t>& buffer, std::size_t size) {
    if (buffer.size() == size)
        std::memset(buffer.data(), 0, size);
    else
        buffer.assign(size, 0);
}

}  // namespace game::eating

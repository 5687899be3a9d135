#pragma once
// The region search shared by the flood fills and the lock areas: the 4-connected region of
// pixels around a start pixel, found run by run along rows (a span fill) instead of pixel by
// pixel, which reaches the same pixels as a breadth-first walk over the four neighbours.
//
// The search first turns the deciding RGBA buffer into a map of a byte a pixel, non-zero where
// the pixel may join (one pass over the buffer, sixteen pixels a step), and closes each run in
// the map as it claims it; the walk then reads only that map, sixteen pixels a step, whatever
// holes the region has.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "game/eating/CanvasBuffers.h"

namespace game::eating {

// Work state kept between searches, so a press allocates nothing canvas-sized.
struct RegionWork {
    struct Segment {
        int y, xl, xr, dy;  // run [xl, xr] of row y was claimed; row y + dy is to be looked at
    };
    std::vector<Segment> stack;
    std::vector<std::uint8_t> open;  // the map of RegionMatcher, with its margins
};

// Which bytes pass, per channel: those in range 0 or in range 1 (inclusive). A pixel passes
// when all four of its channels do.
struct ChannelRanges {
    std::uint8_t lo[2][4] = {};
    std::uint8_t hi[2][4] = {};

    // Values within `threshold` of `a`, or of `b` when given (else range 1 repeats range 0).
    static ChannelRanges around(Color32 a, std::uint8_t threshold, const Color32* b = nullptr);
};

// Which pixels may still join a region: those of the deciding buffer (`pixels` of them, RGBA)
// whose channels pass the ranges, less those claimed so far. Built into `work.open`, which it
// uses until it goes.
class RegionMatcher {
public:
    RegionMatcher(const std::uint8_t* decide, std::size_t pixels, const ChannelRanges& ranges, RegionWork& work);

    bool fillable(std::size_t i) const { return open_[i] != 0; }
    // Pixels i .. i + n - 1 are claimed: none of them is fillable from now on.
    void close(std::size_t i, std::size_t n) const { std::memset(open_ + i, 0, n); }

    // With pixel base + x fillable: the last x' in [x, xMax] such that x .. x' are all fillable.
    int extendRight(std::size_t base, int x, int xMax) const {
        int b = x + 1;
        for (; b <= xMax; b += kStep) {
            const unsigned closed = ~openMask(base + static_cast<std::size_t>(b)) & kAll;
            if (closed) return std::min(xMax, b - 1 + std::countr_zero(closed));
        }
        return xMax;
    }
    // With pixel base + x fillable: the first x' in [0, x] such that x' .. x are all fillable.
    int extendLeft(std::size_t base, int x) const {
        int a = x;  // pixels a .. x are fillable
        while (a > 0) {
            // The step ending at pixel a - 1 (the margin before the map reads as closed).
            const unsigned closed = ~openMask(base + static_cast<std::size_t>(a) - kStep) & kAll;
            if (closed) return std::max(0, a - std::countl_zero(closed << (32 - kStep)));
            a -= kStep;
        }
        return 0;
    }
    // The first x' in [x, xMax] whose pixel base + x' is fillable; xMax + 1 when none is.
    int nextFillable(std::size_t base, int x, int xMax) const {
        for (int b = x; b <= xMax; b += kStep) {
            const unsigned open = openMask(base + static_cast<std::size_t>(b));
            if (open) return std::min(xMax + 1, b + std::countr_zero(open));
        }
        return xMax + 1;
    }

    static constexpr int kStep = 16;               // pixels looked at in one step
    static constexpr std::size_t kMargin = kStep;  // closed bytes before and after the map

private:
    static constexpr unsigned kAll = (1u << kStep) - 1;
    std::uint8_t* open_;  // pixel i at open_[i]; kMargin closed bytes on either side

    // Bit k set when pixel i + k is fillable, for k in 0 .. kStep - 1 (past the map: closed).
    unsigned openMask(std::size_t i) const {
#if defined(__SSE2__)
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(open_ + i));
        return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))) & kAll;
#else
        unsigned mask = 0;
        for (int k = 0; k < kStep; ++k) mask |= static_cast<unsigned>(open_[i + static_cast<std::size_t>(k)] != 0) << k;
        return mask;
#endif
    }
};

// Claims the 4-connected region of the start pixel (x, y) on a width x height grid: calls
// `claim(y, xl, xr)` for each run of fillable pixels it reaches, once each, and closes the run
// in the matcher. The start pixel must be fillable.
template <class Claim>
void claimRegion(int width, int height, int x, int y, const RegionMatcher& m, Claim&& claim, RegionWork& work) {
    auto& stack = work.stack;
    stack.clear();
    auto push = [&](int row, int xl, int xr, int dy) {
        if (row + dy >= 0 && row + dy < height) stack.push_back({row, xl, xr, dy});
    };
    const std::size_t w = static_cast<std::size_t>(width);
    const auto take = [&](std::size_t base, int row, int xl, int xr) {
        claim(row, xl, xr);
        m.close(base + static_cast<std::size_t>(xl), static_cast<std::size_t>(xr - xl + 1));
    };
    {
        const std::size_t base = static_cast<std::size_t>(y) * w;
        const int l = m.extendLeft(base, x);
        const int r = m.extendRight(base, x, width - 1);
        take(base, y, l, r);
        push(y, l, r, 1);
        push(y, l, r, -1);
    }
    while (!stack.empty()) {
        const RegionWork::Segment s = stack.back();
        stack.pop_back();
        const int ny = s.y + s.dy;
        const std::size_t base = static_cast<std::size_t>(ny) * w;
        for (int xx = m.nextFillable(base, s.xl, s.xr); xx <= s.xr; xx = m.nextFillable(base, xx, s.xr)) {
            // Only a run that begins the segment can reach further left: elsewhere the pixel
            // before it was just found not fillable.
            const int a = xx == s.xl ? m.extendLeft(base, xx) : xx;
            const int b = m.extendRight(base, xx, width - 1);
            take(base, ny, a, b);
            push(ny, a, b, s.dy);
            // Where the new run reaches past the run it came from, the row behind may hold
            // pixels not seen yet.
            if (a < s.xl) push(ny, a, s.xl - 1, -s.dy);
            if (b > s.xr) push(ny, s.xr + 1, b, -s.dy);
            xx = b + 2;
        }
    }
}

// Whether any of the four neighbours of (x, y) is fillable: the start pixel itself joins a
// region only when one of them is.
inline bool anyNeighbourPasses(int width, int height, int x, int y, const RegionMatcher& m) {
    const std::size_t i = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    const std::size_t w = static_cast<std::size_t>(width);
    return (y - 1 >= 0 && m.fillable(i - w)) || (x + 1 < width && m.fillable(i + 1)) ||
           (x - 1 >= 0 && m.fillable(i - 1)) || (y + 1 < height && m.fillable(i + w));
}

// Makes `buffer` a zeroed buffer of `size` bytes, reusing its storage when the size is unchanged.
inline void resetZeroed(std::vector<std::uint8_t>& buffer, std::size_t size) {
    if (buffer.size() == size) std::memset(buffer.data(), 0, size);
    else buffer.assign(size, 0);
}

}  // namespace game::eating

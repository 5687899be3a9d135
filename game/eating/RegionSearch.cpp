#include "game/eating/RegionSearch.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace game::eating {

ChannelRanges ChannelRanges::around(Color32 a, std::uint8_t threshold, const Color32* b) {
    ChannelRanges r;
    const Color32 centres[2] = {a, b ? *b : a};
    for (int k = 0; k < 2; ++k) {
        const std::uint8_t c[4] = {centres[k].r, centres[k].g, centres[k].b, centres[k].a};
        for (int ch = 0; ch < 4; ++ch) {
            r.lo[k][ch] = static_cast<std::uint8_t>(std::max(0, c[ch] - threshold));
            r.hi[k][ch] = static_cast<std::uint8_t>(std::min(255, c[ch] + threshold));
        }
    }
    return r;
}

RegionMatcher::RegionMatcher(const std::uint8_t* decide, const std::uint8_t* visited, const ChannelRanges& ranges)
    : decide_(decide), visited_(visited), ranges_(ranges) {
    for (int ch = 0; ch < 4; ++ch)
        for (int v = 0; v < 256; ++v)
            ok_[ch][v] = (v >= ranges.lo[0][ch] && v <= ranges.hi[0][ch]) || (v >= ranges.lo[1][ch] && v <= ranges.hi[1][ch]);
    exactOne_ = true;
    for (int ch = 0; ch < 4; ++ch)
        exactOne_ = exactOne_ && ranges.lo[0][ch] == ranges.hi[0][ch] && ranges.lo[1][ch] == ranges.lo[0][ch] &&
                    ranges.hi[1][ch] == ranges.hi[0][ch];
}

int RegionMatcher::extendRight(std::size_t base, int x, int xMax) const {
    int b = x + 1;
#if defined(__SSE2__)
    // Four pixels at a time: a byte passes a range when neither saturating difference is
    // positive; a pixel passes when all four of its bytes pass one of the two ranges.
    auto pack = [](const std::uint8_t* v) {
        return _mm_set1_epi32(static_cast<int>(v[0] | v[1] << 8 | v[2] << 16 | static_cast<unsigned>(v[3]) << 24));
    };
    const __m128i lo0 = pack(ranges_.lo[0]), hi0 = pack(ranges_.hi[0]);
    const __m128i lo1 = pack(ranges_.lo[1]), hi1 = pack(ranges_.hi[1]);
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi32(-1);
    if (exactOne_) {
        // One accepted colour: whole pixels compare as 32-bit words.
        while (b + 3 <= xMax) {
            const std::size_t i = base + static_cast<std::size_t>(b);
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(decide_ + 4 * i));
            __m128i ok = _mm_cmpeq_epi32(p, lo0);
            if (visited_) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(visited_ + 4 * i));
                ok = _mm_and_si128(ok, _mm_cmpeq_epi32(v, zero));
            }
            const unsigned mask = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(ok)));
            if (mask != 0xF) return b - 1 + std::countr_one(mask);
            b += 4;
        }
    }
    while (b + 3 <= xMax) {
        const std::size_t i = base + static_cast<std::size_t>(b);
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(decide_ + 4 * i));
        const __m128i in0 = _mm_and_si128(_mm_cmpeq_epi8(_mm_subs_epu8(lo0, p), zero), _mm_cmpeq_epi8(_mm_subs_epu8(p, hi0), zero));
        const __m128i in1 = _mm_and_si128(_mm_cmpeq_epi8(_mm_subs_epu8(lo1, p), zero), _mm_cmpeq_epi8(_mm_subs_epu8(p, hi1), zero));
        __m128i ok = _mm_cmpeq_epi32(_mm_or_si128(in0, in1), ones);
        if (visited_) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(visited_ + 4 * i));
            ok = _mm_and_si128(ok, _mm_cmpeq_epi32(v, zero));
        }
        const unsigned mask = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(ok)));
        if (mask != 0xF) return b - 1 + std::countr_one(mask);
        b += 4;
    }
#endif
    while (b <= xMax && fillable(base + static_cast<std::size_t>(b))) ++b;
    return b - 1;
}

}  // namespace game::eating

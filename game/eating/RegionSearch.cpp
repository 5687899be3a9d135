#include "game/eating/RegionSearch.h"

#include <algorithm>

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

RegionMatcher::RegionMatcher(const std::uint8_t* decide, std::size_t pixels, const ChannelRanges& ranges,
                             RegionWork& work) {
    work.open.resize(pixels + 2 * kMargin);
    open_ = work.open.data() + kMargin;
    std::memset(open_ - kMargin, 0, kMargin);
    std::memset(open_ + pixels, 0, kMargin);

    std::uint8_t ok[4][256];  // per channel: whether a byte value passes one of the ranges
    for (int ch = 0; ch < 4; ++ch)
        for (int v = 0; v < 256; ++v)
            ok[ch][v] =
                (v >= ranges.lo[0][ch] && v <= ranges.hi[0][ch]) || (v >= ranges.lo[1][ch] && v <= ranges.hi[1][ch]);
    std::size_t i = 0;
#if defined(__SSE2__)
    // A byte passes a range when neither saturating difference is positive; a pixel passes when
    // all four of its bytes pass one of the two ranges. Four pixels a load, sixteen a store.
    const auto word = [](const std::uint8_t* v) {
        return _mm_set1_epi32(static_cast<int>(v[0] | v[1] << 8 | v[2] << 16 | static_cast<unsigned>(v[3]) << 24));
    };
    const __m128i lo0 = word(ranges.lo[0]), hi0 = word(ranges.hi[0]);
    const __m128i lo1 = word(ranges.lo[1]), hi1 = word(ranges.hi[1]);
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi32(-1);
    const auto four = [&](const std::uint8_t* p) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i in0 =
            _mm_and_si128(_mm_cmpeq_epi8(_mm_subs_epu8(lo0, v), zero), _mm_cmpeq_epi8(_mm_subs_epu8(v, hi0), zero));
        const __m128i in1 =
            _mm_and_si128(_mm_cmpeq_epi8(_mm_subs_epu8(lo1, v), zero), _mm_cmpeq_epi8(_mm_subs_epu8(v, hi1), zero));
        return _mm_cmpeq_epi32(_mm_or_si128(in0, in1), ones);  // a lane of ones per passing pixel
    };
    for (; i + 16 <= pixels; i += 16) {
        const std::uint8_t* p = decide + 4 * i;
        const __m128i a = _mm_packs_epi32(four(p), four(p + 16));
        const __m128i b = _mm_packs_epi32(four(p + 32), four(p + 48));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(open_ + i), _mm_packs_epi16(a, b));
    }
#endif
    for (; i < pixels; ++i) {
        const std::uint8_t* px = decide + 4 * i;
        open_[i] = ok[0][px[0]] & ok[1][px[1]] & ok[2][px[2]] & ok[3][px[3]];
    }
}

}  // namespace game::eating

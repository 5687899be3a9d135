/*
 * Blends one colour into a rectangle of pixels. What depends on the colour alone is worked out
 * once, before the rows, and each row then goes in groups of four with SSE2 and singly for what is
 * left. Both loops must round alike, or the last columns of a fill would differ from their
 * neighbours.
 */
#include "engine/render/FillBlend.h"

#include <cstddef>

#include "engine/render/PixelRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ui::render {

void blendFill(SDL_Color colour, std::uint32_t* target, int pitch, const SDL_Rect& area) {
    if (area.w <= 0 || area.h <= 0) return;
    const std::uint32_t a = colour.a, keep = 255 - a;
    const std::uint32_t r = timesOver255(colour.r, a), g = timesOver255(colour.g, a), b = timesOver255(colour.b, a);
    const auto blend = [&](std::uint32_t d) {
        // No channel spills into the next: a target byte of 255 gives keep, the colour adds at
        // most a, and keep + a is 255.
        return ((timesOver255(d >> 24, keep) + a) << 24) | ((timesOver255((d >> 16) & 255, keep) + r) << 16) |
               ((timesOver255((d >> 8) & 255, keep) + g) << 8) | (timesOver255(d & 255, keep) + b);
    };
#if defined(__SSE2__)
    // Two pixels a 16-bit lane a byte; no lane passes 255, so packing loses nothing.
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i keeps = _mm_set1_epi16(static_cast<short>(keep));
    const __m128i adds =
        _mm_set_epi16(static_cast<short>(a), static_cast<short>(r), static_cast<short>(g), static_cast<short>(b),
                      static_cast<short>(a), static_cast<short>(r), static_cast<short>(g), static_cast<short>(b));
    const auto blendTwo = [&](__m128i d) {
        // The same division as timesOver255: a byte of 200 with keep 127 gives t = 25400, and
        // (25400 + 1 + 99) >> 8 = 99. The sum is at most 65025 + 1 + 254 = 65280, which fits the
        // lane.
        const __m128i t = _mm_mullo_epi16(d, keeps);
        return _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8), adds);
    };
#endif
    for (int y = area.y; y < area.y + area.h; ++y) {
        // pitch counts bytes, so the row is found in bytes before area.x is added in pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(target) +
                                                     static_cast<std::ptrdiff_t>(y) * pitch) +
                    area.x;
        int i = 0;
#if defined(__SSE2__)
        for (; i + 4 <= area.w; i += 4) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
            const __m128i lo = blendTwo(_mm_unpacklo_epi8(d, zero)), hi = blendTwo(_mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; i < area.w; ++i) row[i] = blend(row[i]);
    }
}

}  // namespace ui::render

/*
 * Blends a picture of ARGB words onto a frame row by row. blendCopy cuts the picture to the clip
 * and hands each row to blendRow, which takes four pixels a step where SSE2 is built in and leaves
 * the rest to blendPixel. Both ways must give the same words, since a pixel's place in the row
 * decides which one it gets. blendCopyIsSdls runs this path and SDL's blitter over one generated
 * picture and keeps the answer.
 */
#include "engine/render/CopyBlend.h"

#include "engine/render/PixelRows.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ui::render {

namespace {

inline std::uint32_t blendPixel(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    // Clear and opaque pixels must skip the formula, which divides by 256 and would darken them:
    // at alpha 0 a target byte of 255 would become (255 * 255) >> 8 = 254.
    if (a == 0) return d;
    if (a == 255) return s;
    const std::uint32_t keep = 255 - a;
    const auto colour = [&](int shift) {
        return ((((s >> shift) & 255) * a) >> 8) + ((((d >> shift) & 255) * keep) >> 8);
    };
    const std::uint32_t alpha = ((255 * a) >> 8) + (((d >> 24) * keep) >> 8);
    return (alpha << 24) | (colour(16) << 16) | (colour(8) << 8) | colour(0);
}

void blendRow(const std::uint32_t* src, std::uint32_t* dst, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i full = _mm_set1_epi16(255);
    // Two pixels, a 16-bit lane a byte: colours times their alpha, alpha times 255, each over
    // 256, plus the target times 255 - alpha over 256.
    const auto blendTwo = [&](__m128i s, __m128i d) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        // Colour lanes are multiplied by the pixel's alpha, the alpha lane by 255, as in
        // blendPixel.
        const __m128i factor = _mm_or_si128(_mm_andnot_si128(alphaLanes, alpha), alphaLanes);
        const __m128i keep = _mm_sub_epi16(full, alpha);
        // The largest product, 255 * 255 = 65025, still fits an unsigned 16-bit lane, so its low
        // half is the whole product; the shift must be the logical one, as the top bit may be set.
        return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, factor), 8),
                             _mm_srli_epi16(_mm_mullo_epi16(d, keep), 8));
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i alphas = _mm_and_si128(s, opaque);
        const __m128i clear = _mm_cmpeq_epi32(alphas, zero), solid = _mm_cmpeq_epi32(alphas, opaque);
        const int clearMask = _mm_movemask_epi8(clear), solidMask = _mm_movemask_epi8(solid);
        if (clearMask == 0xFFFF) continue;
        if (solidMask == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i blended = _mm_packus_epi16(blendTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                                 blendTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
        // In a mixed group clear pixels keep the target's word and opaque ones take the source's,
        // as blendPixel's early returns do.
        const __m128i kept = _mm_or_si128(clear, solid);
        const __m128i out = _mm_or_si128(_mm_andnot_si128(kept, blended),
                                         _mm_or_si128(_mm_and_si128(clear, d), _mm_and_si128(solid, s)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    for (; i < count; ++i) dst[i] = blendPixel(src[i], dst[i]);
}

// SDL's blitter on pixels of every alpha, every colour and target byte spread, rows of an odd
// width against blendCopy's.
bool sameAsSdlsBlit() {
    // 37 is 9 * 4 + 1, so with SSE2 each row goes through both the four-pixel loop and the
    // one-pixel tail; the 1073 pixels run through the alphas 0 to 255 four times.
    constexpr int kW = 37, kH = 29;
    std::vector<std::uint32_t> source(kW * kH), ours(kW * kH), sdls;
    std::uint32_t seed = 0x9E3779B9u;
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    for (std::size_t i = 0; i < source.size(); ++i) {
        source[i] = (static_cast<std::uint32_t>(i % 256) << 24) | (next() & 0x00FFFFFFu);
        ours[i] = next();
    }
    // Copied before either blend runs, so that both start from the same target pixels.
    sdls = ours;
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(source.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* onto = SDL_CreateRGBSurfaceWithFormatFrom(sdls.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_ARGB8888);
    const bool blitted = from && onto && SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_BLEND) == 0 &&
                         SDL_BlitSurface(from, nullptr, onto, nullptr) == 0;
    SDL_FreeSurface(from);
    SDL_FreeSurface(onto);
    if (!blitted) return false;
    blendCopy(source.data(), kW, kH, 0, 0, ours.data(), kW * 4, {0, 0, kW, kH});
    return ours == sdls;
}

}  // namespace

bool blendCopyIsSdls() {
    // The trial runs on the first call only; later calls return its result.
    static const bool same = sameAsSdlsBlit();
    return same;
}

void blendCopy(const std::uint32_t* source, int width, int height, int x, int y, std::uint32_t* target, int pitch,
               const SDL_Rect& clip) {
    forEachRowOnto(source, width, height, x, y, target, pitch, clip,
                   [](const std::uint32_t* from, std::uint32_t* onto, int count) { blendRow(from, onto, count); });
}

}  // namespace ui::render

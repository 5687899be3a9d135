/*
 * Blends ARGB8888 pictures into the pixels of a frame, with one formula for a plain copy and
 * another for a copy with a colour mod, each written to give SDL's own result. blendSprite,
 * blendPixels and blendStretched cut the picture to a clip and send its rows to blendRow, which
 * works eight, four or one pixel a step, as the build, the processor and the row's length allow,
 * with the same pixels each way. blendStretched keeps its last stretch in an object the caller
 * passes back. plainBlendIsSdls checks the plain formula against the SDL in use, and
 * prefetchSprite warms the cache ahead of a blend.
 */
#include "engine/render/SpriteBlend.h"

#include <algorithm>
#include <vector>

#include "engine/render/PixelRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// The eight-pixel code is compiled in even when the build does not target AVX2: the attribute on
// its functions allows the instructions there alone, and blendsEight decides at run time whether
// they are reached.
#define CUPCAKE_BLEND_EIGHT 1
#endif

namespace ui::render {

namespace {

// With a mod, SDL's software renderer blends exactly over 255 (the mods first).
inline std::uint32_t blendModded(std::uint32_t s, std::uint32_t d, SDL_Color mod) {
    const std::uint32_t sr = timesOver255((s >> 16) & 255, mod.r), sg = timesOver255((s >> 8) & 255, mod.g),
                        sb = timesOver255(s & 255, mod.b), sa = timesOver255(s >> 24, mod.a);
    if (sa == 0) return d;
    const std::uint32_t inv = 255 - sa;
    // The two products cannot carry into the next byte, as sa and inv add up to 255. Colour 200 at
    // alpha 128 over 100 gives 25600 / 255 = 100 plus 12700 / 255 = 49, so 149, each product
    // rounded down before the sum.
    const std::uint32_t r = timesOver255(sr, sa) + timesOver255((d >> 16) & 255, inv);
    const std::uint32_t g = timesOver255(sg, sa) + timesOver255((d >> 8) & 255, inv);
    const std::uint32_t b = timesOver255(sb, sa) + timesOver255(d & 255, inv);
    const std::uint32_t a = sa + timesOver255(d >> 24, inv);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Without one it takes another blitter, which shifts each product down by 8 bits instead: the
// source's colours times its alpha plus the frame's times the rest, each over 256 (the
// source's alpha taken as 255 in the alpha byte); a clear source leaves the frame as it is and
// an opaque one is copied.
inline std::uint32_t blendPlain(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    // Both shortcuts change the result, not just the speed: the shift divides by 256, so a frame
    // value of 255 under a clear pixel would come out as 65025 >> 8 = 254, and an opaque source
    // would darken by one in the same way.
    if (a == 0) return d;
    if (a == 255) return s;
    const std::uint32_t inv = 255 - a;
    const auto channel = [&](int shift, std::uint32_t source) {
        return (((source * a) >> 8) + ((((d >> shift) & 255) * inv) >> 8)) << shift;
    };
    // The alpha byte follows the same rounding and can drop on an opaque frame: source alpha 128
    // over 255 gives 127 + 126 = 253.
    return channel(24, 255) | channel(16, (s >> 16) & 255) | channel(8, (s >> 8) & 255) | channel(0, s & 255);
}

#if defined(__SSE2__)
// timesOver255 on eight 16-bit lanes.
inline __m128i timesOver255(__m128i x, __m128i y) {
    // The product is at most 65025, and with the 1 and the 254 added it is 65280, so unsigned
    // 16-bit lanes hold each step. For 128 times 128: (16384 + 1 + 64) >> 8 = 64, which is 16384 /
    // 255 rounded down.
    const __m128i t = _mm_mullo_epi16(x, y);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_set1_epi16(1)), _mm_srli_epi16(t, 8)), 8);
}

// Two pixels, a 16-bit lane a byte (B, G, R, A, B, G, R, A).
inline __m128i alphaOf(__m128i s) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF); }
// Lanes 3 and 7, the alpha of each pixel, as the arguments run from the highest lane to the
// lowest.
const __m128i kAlphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);

// Needs no test for clear pixels: alpha 0 makes the source term 0 and inv 255, and d times 255
// over 255 is d again. That is also what lets blendRow mask pixels out by zeroing them.
inline __m128i blendModdedTwo(__m128i s, __m128i d, __m128i mod) {
    s = timesOver255(s, mod);
    const __m128i alpha = alphaOf(s);
    // Colours times their alpha, the alpha itself times 255 (kept).
    const __m128i factor = _mm_or_si128(_mm_andnot_si128(kAlphaLanes, alpha), kAlphaLanes);
    const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return _mm_add_epi16(timesOver255(s, factor), timesOver255(d, inv));
}

// Works out the mixed result for both pixels, then picks by mask, since one may be clear or opaque
// while its neighbour is not. The alpha stands in all four lanes of its pixel, so each mask covers
// a whole pixel.
inline __m128i blendPlainTwo(__m128i s, __m128i d) {
    const __m128i alpha = alphaOf(s);
    const __m128i source = _mm_or_si128(_mm_andnot_si128(kAlphaLanes, s), kAlphaLanes);  // alpha byte 255
    const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    const __m128i mixed =
        _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(source, alpha), 8), _mm_srli_epi16(_mm_mullo_epi16(d, inv), 8));
    const __m128i clear = _mm_cmpeq_epi16(alpha, _mm_setzero_si128());
    const __m128i opaque = _mm_cmpeq_epi16(alpha, _mm_set1_epi16(255));
    const __m128i kept = _mm_or_si128(_mm_and_si128(clear, d), _mm_and_si128(opaque, s));
    return _mm_or_si128(_mm_andnot_si128(_mm_or_si128(clear, opaque), mixed), kept);
}
#endif

#if defined(CUPCAKE_BLEND_EIGHT)
// The same steps on four pixels a register, eight a step, where the processor has AVX2 (checked
// at run time): the same arithmetic in wider registers, so the same pixels.
#define CUPCAKE_AVX2 __attribute__((target("avx2")))

// This and the helpers below carry the same target attribute as their callers, which the compiler
// needs in order to inline them.
CUPCAKE_AVX2 inline __m256i timesOver255(__m256i x, __m256i y) {
    const __m256i t = _mm256_mullo_epi16(x, y);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_set1_epi16(1)), _mm256_srli_epi16(t, 8)), 8);
}

// The shuffles work within each group of four lanes, so each of the four pixels gets its own alpha
// spread over its lanes.
CUPCAKE_AVX2 inline __m256i alphaOf(__m256i s) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF); }

// A function where the SSE2 code has the constant kAlphaLanes: a global's initialiser would lie
// outside the avx2 target that these intrinsics need.
CUPCAKE_AVX2 inline __m256i alphaLanes() {
    return _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
}

CUPCAKE_AVX2 inline __m256i blendModdedFour(__m256i s, __m256i d, __m256i mod) {
    s = timesOver255(s, mod);
    const __m256i alpha = alphaOf(s);
    const __m256i factor = _mm256_or_si256(_mm256_andnot_si256(alphaLanes(), alpha), alphaLanes());
    const __m256i inv = _mm256_sub_epi16(_mm256_set1_epi16(255), alpha);
    return _mm256_add_epi16(timesOver255(s, factor), timesOver255(d, inv));
}

CUPCAKE_AVX2 inline __m256i blendPlainFour(__m256i s, __m256i d) {
    const __m256i alpha = alphaOf(s);
    const __m256i source = _mm256_or_si256(_mm256_andnot_si256(alphaLanes(), s), alphaLanes());
    const __m256i inv = _mm256_sub_epi16(_mm256_set1_epi16(255), alpha);
    const __m256i mixed = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(source, alpha), 8),
                                           _mm256_srli_epi16(_mm256_mullo_epi16(d, inv), 8));
    const __m256i clear = _mm256_cmpeq_epi16(alpha, _mm256_setzero_si256());
    const __m256i opaque = _mm256_cmpeq_epi16(alpha, _mm256_set1_epi16(255));
    const __m256i kept = _mm256_or_si256(_mm256_and_si256(clear, d), _mm256_and_si256(opaque, s));
    return _mm256_or_si256(_mm256_andnot_si256(_mm256_or_si256(clear, opaque), mixed), kept);
}

// Blends eight source pixels onto the eight at `at`, which need no alignment. `white` must mean
// that the mod is 255 in every channel: it selects the plain formula, and the shortcut for opaque
// pixels holds only then, as a mod would still change them.
CUPCAKE_AVX2 inline void blendEight(__m256i s, std::uint32_t* at, bool white, __m256i mods) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i alphas = _mm256_and_si256(s, opaque);
    // Returns before the frame is read or written, so a clear stretch costs only this test.
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, zero)) == -1) return;  // clear: as it is
    if (white && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, opaque)) == -1) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), s);  // opaque: the source itself
        return;
    }
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    // Unpacked and packed within each half of the register: the pixels come back in order.
    const __m256i sl = _mm256_unpacklo_epi8(s, zero), sh = _mm256_unpackhi_epi8(s, zero);
    const __m256i dl = _mm256_unpacklo_epi8(d, zero), dh = _mm256_unpackhi_epi8(d, zero);
    const __m256i lo = white ? blendPlainFour(sl, dl) : blendModdedFour(sl, dl, mods);
    const __m256i hi = white ? blendPlainFour(sh, dh) : blendModdedFour(sh, dh, mods);
    // The pack saturates at 255, but the lanes never exceed that, so it only narrows them.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_packus_epi16(lo, hi));
}

// A row of at least eight pixels.
CUPCAKE_AVX2 void blendRowEight(const std::uint32_t* src, std::uint32_t* dst, int count, SDL_Color mod) {
    const bool white = mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
    // Blue is in the lowest lane of each pixel, matching the byte order of the unpacked pixels.
    const __m256i mods = _mm256_set_epi16(mod.a, mod.r, mod.g, mod.b, mod.a, mod.r, mod.g, mod.b, mod.a, mod.r, mod.g,
                                          mod.b, mod.a, mod.r, mod.g, mod.b);
    int i = 0;
    for (; i + 8 <= count; i += 8)
        blendEight(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), dst + i, white, mods);
    if (i < count) {
        // The last eight, those blended already taken as clear, as in the four-pixel steps.
        const int done = i - (count - 8);
        // With 13 pixels the loop stops at i = 8, so done is 3: the last eight begin at pixel 5,
        // lanes 0 to 2 (pixels 5 to 7) are zeroed and lanes 3 to 7 (pixels 8 to 12) are blended.
        // Without the mask, pixels 5 to 7 would be blended twice.
        const __m256i left = _mm256_cmpgt_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(done - 1));
        blendEight(_mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + count - 8)), left),
                   dst + count - 8, white, mods);
    }
}

// Read again for every row, so a change made through blendEightAStep holds from the next row on.
bool eightAllowed = true;

bool blendsEight() {
    // The processor is asked once, on the first call.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 && eightAllowed;
}
#endif

// Blends `count` pixels of `src` onto `dst`. A mod of 255 in every channel counts as no mod and
// takes the plain formula, whose rounding differs from the modded one.
void blendRow(const std::uint32_t* src, std::uint32_t* dst, int count, SDL_Color mod) {
#if defined(CUPCAKE_BLEND_EIGHT)
    // Shorter rows go on to the four-pixel steps, as blendRowEight's last step reaches back eight
    // pixels from the row's end.
    if (count >= 8 && blendsEight()) {
        blendRowEight(src, dst, count, mod);
        return;
    }
#endif
    const bool white = mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i mods = _mm_set_epi16(mod.a, mod.r, mod.g, mod.b, mod.a, mod.r, mod.g, mod.b);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const auto blendFour = [&](__m128i s, std::uint32_t* at) {
        const __m128i alphas = _mm_and_si128(s, opaque);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, zero)) == 0xFFFF) return;  // clear: as it is
        if (white && _mm_movemask_epi8(_mm_cmpeq_epi32(alphas, opaque)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), s);  // opaque: the source itself
            return;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i sl = _mm_unpacklo_epi8(s, zero), sh = _mm_unpackhi_epi8(s, zero);
        const __m128i dl = _mm_unpacklo_epi8(d, zero), dh = _mm_unpackhi_epi8(d, zero);
        const __m128i lo = white ? blendPlainTwo(sl, dl) : blendModdedTwo(sl, dl, mods);
        const __m128i hi = white ? blendPlainTwo(sh, dh) : blendModdedTwo(sh, dh, mods);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_packus_epi16(lo, hi));
    };
    for (; i + 4 <= count; i += 4) blendFour(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), dst + i);
    if (i < count && count >= 4) {
        // The row's last four pixels, those blended already taken as clear (which leaves them as
        // they are): no pixel a step, and nothing read or written past the row.
        const int done = i - (count - 4);
        // Here done is 1, 2 or 3, so lane 0 is always already blended and lane 3 never is. With 6
        // pixels, i is 4 and done is 2: the four begin at pixel 2, and only lanes 2 and 3 (pixels
        // 4 and 5) are kept.
        const __m128i left = _mm_set_epi32(-1, done < 3 ? -1 : 0, done < 2 ? -1 : 0, 0);
        blendFour(_mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + count - 4)), left),
                  dst + count - 4);
        i = count;
    }
#endif
    // With SSE2 only rows of one to three pixels get here; without it, the whole row does.
    for (; i < count; ++i) dst[i] = white ? blendPlain(src[i], dst[i]) : blendModded(src[i], dst[i], mod);
}

}  // namespace

// Returns whether eight-pixel steps are now in use, which can be false although `allowed` is true,
// when the processor lacks AVX2.
bool blendEightAStep(bool allowed) {
#if defined(CUPCAKE_BLEND_EIGHT)
    eightAllowed = allowed;
    return blendsEight();
#else
    (void)allowed;
    return false;
#endif
}

// Takes over the pixels and brings them to width times height: missing ones are added as 0, which
// is clear, and surplus ones are cut off. Negative sizes count as 0.
SpritePixels SpritePixels::of(std::vector<std::uint32_t> pixels, int width, int height) {
    SpritePixels s;
    s.width = std::max(0, width);
    s.height = std::max(0, height);
    s.pixels = std::move(pixels);
    s.pixels.resize(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height));
    s.spans.resize(static_cast<std::size_t>(s.height));
    for (int y = 0; y < s.height; ++y) {
        const std::uint32_t* row = s.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width);
        int first = 0, end = s.width;
        while (first < end && (row[first] >> 24) == 0) ++first;
        while (end > first && (row[end - 1] >> 24) == 0) --end;
        // The span is half open and leaves out only the clear ends; clear pixels between them stay
        // in. Alphas 0, 9, 0, 0 give {1, 2}, and a wholly clear row of four gives {4, 4}, which is
        // empty.
        s.spans[static_cast<std::size_t>(y)] = {first, end};
    }
    return s;
}

// `clip` is the only bound on what is written, so it must lie within the target. `pitch` is in
// bytes, which is why the row's address is worked out on byte pointers.
void blendSprite(const SpritePixels& sprite, int x, int y, SDL_Color mod, std::uint32_t* target, int pitch,
                 const SDL_Rect& clip) {
    if (mod.a == 0 || clip.w <= 0 || clip.h <= 0) return;
    const int y0 = std::max(y, clip.y), y1 = std::min(y + sprite.height, clip.y + clip.h);
    for (int row = y0; row < y1; ++row) {
        const auto [first, end] = sprite.spans[static_cast<std::size_t>(row - y)];
        // With x = -3, a span of {2, 10} and a clip from 0 that is wide enough, x0 is 0 and x1 is
        // 7: seven pixels, read from column x0 - x = 3 of the sprite.
        const int x0 = std::max(x + first, clip.x), x1 = std::min(x + end, clip.x + clip.w);
        if (x1 <= x0) continue;
        const std::uint32_t* src = sprite.pixels.data() +
                                   static_cast<std::size_t>(row - y) * static_cast<std::size_t>(sprite.width) +
                                   (x0 - x);
        auto* dst = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(target) +
                                                     static_cast<std::ptrdiff_t>(row) * pitch) +
                    x0;
        blendRow(src, dst, x1 - x0, mod);
    }
}

// Like blendSprite for pixels without spans, so clear ends are left to blendRow. The source has no
// pitch parameter; the callers here pass rows packed at `width` pixels.
void blendPixels(const std::uint32_t* source, int width, int height, int x, int y, SDL_Color mod, std::uint32_t* target,
                 int pitch, const SDL_Rect& clip) {
    if (mod.a == 0) return;
    forEachRowOnto(
        source, width, height, x, y, target, pitch, clip,
        [mod](const std::uint32_t* from, std::uint32_t* onto, int count) { blendRow(from, onto, count, mod); });
}

// Returns false, with the frame untouched, when there is nothing to stretch or SDL fails.
bool blendStretched(const std::shared_ptr<const SpritePixels>& picture, const SDL_Rect& dst, SDL_Color mod,
                    std::uint32_t* target, int pitch, const SDL_Rect& clip, StretchedPixels& stretched) {
    if (!picture || dst.w <= 0 || dst.h <= 0 || picture->width <= 0 || picture->height <= 0) return false;
    // Place and mod are not part of the key, so a picture that only moves or fades is stretched
    // once, while one that changes size is stretched again. The kept pointer shares ownership, so
    // no other picture can turn up at the same address and pass for it.
    if (stretched.from != picture || stretched.width != dst.w || stretched.height != dst.h) {
        // Forgotten before the pixels are overwritten: if the stretch fails, the next call does
        // not take a half-made result for a finished one.
        stretched.from = nullptr;
        stretched.pixels.resize(static_cast<std::size_t>(dst.w) * static_cast<std::size_t>(dst.h));
        // SDL only reads the source.
        auto* words = const_cast<std::uint32_t*>(picture->pixels.data());
        SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(words, picture->width, picture->height, 32,
                                                               picture->width * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* onto = SDL_CreateRGBSurfaceWithFormatFrom(stretched.pixels.data(), dst.w, dst.h, 32, dst.w * 4,
                                                               SDL_PIXELFORMAT_ARGB8888);
        const bool done = from && onto && SDL_SoftStretchLinear(from, nullptr, onto, nullptr) == 0;
        // Frees only the surface headers; the pixels belong to the vectors. SDL accepts null here,
        // so a failed creation needs no case of its own.
        SDL_FreeSurface(from);
        SDL_FreeSurface(onto);
        if (!done) return false;
        stretched.from = picture;
        stretched.width = dst.w;
        stretched.height = dst.h;
    }
    blendPixels(stretched.pixels.data(), dst.w, dst.h, dst.x, dst.y, mod, target, pitch, clip);
    return true;
}

namespace {

// SDL's blitter on pixels of every alpha, every colour and target byte spread, rows of an odd
// width against blendPixels' with no mod.
bool sameAsSdlsBlit() {
    // A width of 37 leaves a remainder of five after eight-pixel steps and of one after four-pixel
    // steps, so the masked last step is compared too.
    constexpr int kW = 37, kH = 29;
    std::vector<std::uint32_t> source(kW * kH), ours(kW * kH), sdls;
    // The seed must not be 0, as shifts and exclusive ors would then yield nothing but 0. It is
    // fixed, so each run compares the same pixels.
    std::uint32_t seed = 0x9E3779B9u;
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    for (std::size_t i = 0; i < source.size(); ++i) {
        // 1073 pixels take the alpha through all of 0 to 255 four times, the clear and opaque
        // cases included.
        source[i] = (static_cast<std::uint32_t>(i % 256) << 24) | (next() & 0x00FFFFFFu);
        ours[i] = next();
    }
    // Copied before either blend, so both start from the same target.
    sdls = ours;
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(source.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* onto = SDL_CreateRGBSurfaceWithFormatFrom(sdls.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_ARGB8888);
    const bool blitted = from && onto && SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_BLEND) == 0 &&
                         SDL_BlitSurface(from, nullptr, onto, nullptr) == 0;
    SDL_FreeSurface(from);
    SDL_FreeSurface(onto);
    if (!blitted) return false;
    blendPixels(source.data(), kW, kH, 0, 0, {255, 255, 255, 255}, ours.data(), kW * 4, {0, 0, kW, kH});
    return ours == sdls;
}

}  // namespace

bool plainBlendIsSdls() {
    // Compared on the first call only; later calls return that answer, even after blendEightAStep
    // has changed the step.
    static const bool same = sameAsSdlsBlit();
    return same;
}

}  // namespace ui::render

namespace ui::render {

// Changes no pixels and only hints to the processor. It goes by the sprite's full width within the
// clip, since reading the spans to narrow it would mean waiting for the memory it is asking for.
void prefetchSprite(const SpritePixels& sprite, int x, int y, const SDL_Rect& clip) {
    const int y0 = std::max(y, clip.y), y1 = std::min(y + sprite.height, clip.y + clip.h);
    // Columns of the sprite, not of the frame: x is taken off after the cut.
    const int x0 = std::max(x, clip.x) - x, x1 = std::min(x + sprite.width, clip.x + clip.w) - x;
    if (y1 <= y0 || x1 <= x0) return;
    __builtin_prefetch(sprite.spans.data() + (y0 - y));
    constexpr int kLine = 64 / sizeof(std::uint32_t);  // pixels of a cache line
    for (int row = y0; row < y1; ++row) {
        const std::uint32_t* src =
            sprite.pixels.data() + static_cast<std::size_t>(row - y) * static_cast<std::size_t>(sprite.width);
        for (int i = x0; i < x1; i += kLine) __builtin_prefetch(src + i);
        // A row need not begin on a cache line, so the steps can miss its last one: with 20 pixels
        // starting 14 pixels into a line, the steps at 0 and 16 do not touch the line that holds
        // pixels 18 and 19.
        __builtin_prefetch(src + x1 - 1);
    }
}

}  // namespace ui::render

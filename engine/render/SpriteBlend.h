#pragma once
// Small pictures blended into a frame's pixels by our own loop (used by the command player on
// SDL's software renderer). SDL's blitter takes a slow path for every copy whose colour or
// alpha mod is not white (a fading particle) and sets itself up again whenever those change from
// copy to copy; hundreds of confetti pieces a frame spend most of the frame there. Here a
// sprite's rows are blended only where they are not clear, four pixels a step.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace ui::render {

// A picture's pixels on the CPU: ARGB8888 with straight alpha, rows of `width`.
struct SpritePixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<std::pair<int, int>> spans;  // per row: [first, end) of its pixels that are not clear

    // Takes `pixels` (width x height) and finds each row's span.
    static SpritePixels of(std::vector<std::uint32_t> pixels, int width, int height);
};

// Blends `sprite` with its top left at (x, y) onto `target` (ARGB8888 rows of `pitch` bytes)
// cut to `clip`, with the colour and alpha mod `mod`, as SDL's software renderer blends a
// texture in blend mode BLEND: the source's colour and alpha times the mods (exactly over 255),
// then source over destination, exactly over 255 (dst = src * a + dst * (255 - a), alpha
// a + dstAlpha * (255 - a)); with no mod (all four 255) as SDL's blitter for that case, which
// takes each of the two products over 256 and copies opaque pixels. Pixels where the sprite is
// clear are left as they are.
void blendSprite(const SpritePixels& sprite, int x, int y, SDL_Color mod, std::uint32_t* target, int pitch,
                 const SDL_Rect& clip);

// blendSprite for `width` x `height` words (rows of `width`) that have no spans: a picture
// copied at its own size.
void blendPixels(const std::uint32_t* source, int width, int height, int x, int y, SDL_Color mod, std::uint32_t* target,
                 int pitch, const SDL_Rect& clip);

// A picture stretched to a size, kept for the next frame that draws it at that size again.
struct StretchedPixels {
    std::shared_ptr<const SpritePixels> from;  // the picture stretched
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// Blends `picture` stretched to dst.w x dst.h, with its top left at (dst.x, dst.y), onto
// `target` as SDL's software renderer draws a blended copy of a linearly filtered texture of
// those pixels onto the whole pixels `dst` with the mod `mod`: SDL's own linear stretch onto a
// picture of dst's size, then that picture blended as blendPixels blends it, cut to `clip`.
// `stretched` keeps the stretched picture between calls. False when SDL could not stretch it
// (nothing is drawn). SDL stretches a copy that its clip or the target's edges cut from another
// part of the texture: the caller leaves those to SDL.
bool blendStretched(const std::shared_ptr<const SpritePixels>& picture, const SDL_Rect& dst, SDL_Color mod,
                    std::uint32_t* target, int pitch, const SDL_Rect& clip, StretchedPixels& stretched);

// Whether blending with no mod gives the pixels SDL's blitter gives here: this SDL's blend of
// ARGB8888 onto ARGB8888 without mods is tried once on pixels of every alpha (a build of SDL
// without its vector blitters takes products over 255 there instead).
bool plainBlendIsSdls();

// Rows of eight pixels or more are blended eight a step where the processor can (AVX2), with the
// same pixels as four a step; `allowed` false blends four a step everywhere, to compare the
// two. Returns whether rows are now blended eight a step.
bool blendEightAStep(bool allowed);

// Asks the cache for the pixels blendSprite with the same arguments will read from `sprite`,
// so that they arrive while something else is blended.
void prefetchSprite(const SpritePixels& sprite, int x, int y, const SDL_Rect& clip);

}  // namespace ui::render

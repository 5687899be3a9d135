#pragma once
// A picture's words blended onto a frame's pixels by our own loop, four pixels a step (used by
// the command player on SDL's software renderer for a copy at its own size with no mods, most
// of what a still screen draws). SDL's blitter blends those a pixel at a time.
#include <SDL.h>

#include <cstdint>

namespace ui::render {

// Whether blendCopy gives the pixels SDL's blitter gives here: this SDL's blend of ARGB8888
// onto ARGB8888 is tried once on pixels of every alpha. When it is not the one blendCopy
// follows, copies are left to SDL.
bool blendCopyIsSdls();

// Blends `source` (ARGB8888 words with straight alpha, rows of `width`, `height` rows) with
// its top left at (x, y) onto `target` (ARGB8888 rows of `pitch` bytes) cut to `clip` (which
// the caller cuts to the target), as SDL's blitter blends a surface in blend mode BLEND with
// no mods: a clear pixel leaves the target as it is, an opaque one replaces it, any other gives
// each colour (s * a >> 8) + (d * (255 - a) >> 8), and alpha (255 * a >> 8) + (da * (255 - a) >> 8).
void blendCopy(const std::uint32_t* source, int width, int height, int x, int y, std::uint32_t* target, int pitch,
               const SDL_Rect& clip);

}  // namespace ui::render

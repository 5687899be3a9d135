#pragma once
// A rectangle of one translucent colour blended into a frame's pixels by our own loop (used by
// the command player on SDL's software renderer, where a dim backdrop over the whole screen is
// blended a pixel at a time and costs about a tenth of a frame at 60 Hz).
#include <SDL.h>

#include <cstdint>

namespace ui::render {

// Blends `colour` over `area` of `target` (ARGB8888 rows of `pitch` bytes; the caller cuts
// `area` to the target) as SDL's software renderer fills a rectangle in blend mode BLEND: the
// colour times its alpha (over 255, rounded down), then every channel, alpha too, is
// dst * (255 - alpha) / 255 rounded down, plus the colour's.
void blendFill(SDL_Color colour, std::uint32_t* target, int pitch, const SDL_Rect& area);

}  // namespace ui::render

#pragma once
// The pattern brush: a disc like the circle brush whose pixels take the colour of a pattern
// picture tiled over the whole canvas from canvas pixel (0, 0).
#include <cstddef>
#include <cstdint>

#include "game/eating/CanvasBuffers.h"

namespace game::eating {

struct PatternStampDef {
    const std::uint8_t* bytes = nullptr;  // patternBrushBytes, column by column
    std::size_t length = 0;               // its length in bytes
    int width = 0;                        // customPatternWidth
    long long radius = 24;                // brushSize
    // useAdditiveColors: blend each byte towards the pattern's with weight
    // alphaStrength * paintColor.a / 255, as the other brushes blend, instead of copying.
    bool additive = false;
    float alphaStrength = 0.5f;
    Color32 paintColor{255, 0, 0, 255};
    const std::uint8_t* lockMask = nullptr;  // as for the circle stamp
};

// Byte index into the pattern for canvas pixel (px, py), in float arithmetic:
// ry = py mod W, rx = px mod W, k = trunc(((ry + rx * W) * 4) mod length), with
// t mod L = t - floor(t / L) * L. Returns -1 when k does not address a whole pixel.
long long patternByteIndex(long long px, long long py, int width, std::size_t length);

// One pattern stamp centred on canvas pixel (x, y), over the positions of the circle stamp.
// Without a pattern (no bytes or a width of 0) nothing is drawn. Returns the rectangle of the
// pixels it reached, as drawCircleStamp does.
PixelRect drawPatternStamp(PixelGrid canvas, long long x, long long y, const PatternStampDef& def);

}  // namespace game::eating

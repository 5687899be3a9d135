#pragma once
// The two stamps of the eating canvas: the circle brush and the custom (picture) brush.
#include <cstdint>

#include "game/eating/CanvasBuffers.h"

namespace game::eating {

struct CircleStampDef {
    long long radius = 24;          // brushSize
    Color32 color{255, 0, 0, 255};  // paintColor
    bool additive = true;           // useAdditiveColors: blend instead of overwriting
    float alphaStrength = 0.5f;     // brushAlphaStrength
    // With a lock, only pixels whose first mask byte is 1 are painted; it has the canvas's size.
    const std::uint8_t* lockMask = nullptr;
};

// Circle stamp centred on canvas pixel (x, y): every pixel (x + dx, y + dy) with
// dx, dy in [-r, r) and dx^2 + dy^2 < r^2 that lies on the canvas gets the colour, or is
// blended towards it with weight alphaStrength * color.a / 255. A radius of 0 or less paints
// nothing; radius 1 is one pixel, 2 a 3 x 3 square, 3 a 5 x 5 square. Returns the rectangle of
// the pixels it reached (locked ones included) with a pixel kept all round, cut to the canvas;
// empty when it reached none.
PixelRect drawCircleStamp(PixelGrid canvas, long long x, long long y, const CircleStampDef& def);

struct CustomBrushDef {
    const std::uint8_t* bytes = nullptr;  // customBrushBytes, row 0 first, 4 * width * height bytes
    int width = 0;                        // customBrushWidth
    int height = 0;                       // customBrushHeight
    int widthHalf = 0;                    // customBrushWidthHalf
    int texWidthMinusWidth = 0;           // texWidthMinusCustomBrushWidth
    int texHeightMinusHeight = 0;         // texHeightMinusCustomBrushHeight
    bool useBrushAlpha = true;            // useCustomBrushAlpha
    bool additive = true;                 // useAdditiveColors
    float alphaStrength = 0.5f;           // brushAlphaStrength
    Color32 paintColor{255, 0, 0, 255};
};

// Custom brush stamp near (px, py): the brush's lower-left corner goes to
// (px - widthHalf, py - widthHalf), moved to column 0 / row 1 when below them and to the stored
// far bounds when the brush would reach the far edge. Brush pixels of alpha 0 are skipped; the
// others copy, blend or clear the canvas pixel by the two flags:
//   brush alpha + additive: blend towards the brush pixel with weight strength * alpha byte
//   brush alpha only:       copy the brush pixel
//   additive only:          blend towards the brush pixel with weight strength * paint alpha / 255
//   neither:                transparent black (a bite)
// Pixels that fall off the canvas (a brush larger than the canvas) are left out. Returns the
// rectangle of the brush on the canvas, empty when nothing was drawn.
PixelRect drawCustomBrushStamp(PixelGrid canvas, long long px, long long py, const CustomBrushDef& def);

}  // namespace game::eating

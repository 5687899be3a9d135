#pragma once
// Brushes and patterns are pictures drawn for one resolution; a canvas captured at another
// resolution reads them scaled, so a bite takes the same share of the cupcake on every screen.
#include <cstdint>
#include <vector>

#include "game/eating/CanvasBuffers.h"

namespace game::eating {

// A picture made by scalePicture, owning its bytes (same layout, row 0 at the bottom).
struct ScaledPicture {
    std::vector<std::uint8_t> bytes;
    int width = 0;
    int height = 0;

    PictureView view() const { return {bytes.data(), width, height}; }
};

// `src` scaled by `scale` (output pixels per source pixel; each side rounded, at least 1 pixel),
// each output pixel the source pixel under its centre: a brush's shape keeps its area and its
// crisp edge whichever way it is scaled (brushes are drawn finer than they are used). An empty
// source or a scale that is not a positive number gives an empty picture.
ScaledPicture scalePicture(PictureView src, float scale);

}  // namespace game::eating

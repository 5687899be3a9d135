#pragma once
// Scaling an RGBA raster to another size, for art kept as rasters at a few densities (the
// browser build): each output pixel is the area average of the source pixels under it when the
// raster shrinks, and bilinear between source pixels when it grows, in premultiplied alpha, so
// transparent pixels never darken the edges they border.
#include <cstdint>
#include <vector>

namespace ui {

// A rectangle of the source raster in its pixels (x right, y down from its top-left corner).
struct RasterArea {
    double x = 0, y = 0, width = 0, height = 0;
};

// `source` is sourceWidth x sourceHeight straight RGBA bytes, row 0 at the top; `out` receives
// width x height pixels of the same layout (width * height * 4 bytes): `area` of the source
// (all of it when null) stretched over them, transparent where the area leaves the source.
// Every size must be > 0.
void scaleRgba(const std::uint8_t* source, int sourceWidth, int sourceHeight, std::uint8_t* out, int width, int height,
               const RasterArea* area = nullptr);

}  // namespace ui

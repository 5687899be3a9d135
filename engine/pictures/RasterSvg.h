#pragma once
// Art kept as rasters inside SVG files, for a build without an SVG renderer (the browser): the
// build machine draws each SVG picture with librsvg at a few densities and writes an SVG file of
// the same name and size holding those drawings as PNG images (cmake/web/convert-art.py):
//
//   <svg ... width="220" height="220" ...>
//   <image width="220" height="220" data-pixels="220x220" ... href="data:image/png;base64,..."/>
//   <image width="220" height="220" data-pixels="440x440" ... href="data:image/png;base64,..."/>
//   </svg>
//
// Such a file is still a picture any SVG viewer shows. This reads it back: the picture's own
// size and its rasters, without decoding them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct RasterSvg {
    struct Raster {
        int width = 0, height = 0;  // in pixels
        std::string_view png64;     // the PNG file, base64, inside the parsed text
    };
    double width = 0, height = 0;  // the picture's own size in user units
    std::vector<Raster> rasters;   // as the file lists them

    // The raster to scale to width x height: the smallest that is at least that large in both
    // directions, else the largest. Null when there are none.
    const Raster* nearestAbove(int width, int height) const;
};

// Reads `svg` (which must outlive the result); nullopt with `error` set when it is not a
// picture of rasters (no size on its root, no image with its pixel size and PNG data).
std::optional<RasterSvg> readRasterSvg(std::string_view svg, std::string& error);

// The bytes base64 text stands for; nullopt when it is not base64.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

}  // namespace ui

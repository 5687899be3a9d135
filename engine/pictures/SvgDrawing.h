#pragma once
// The boundary between the picture library and the SVG drawing module (libcupcake_svg.so,
// engine/pictures/svg), which holds librsvg and cairo so that a start whose pictures all come from the
// raster cache never loads them. Plain types only cross it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/ModuleEntry.h"

namespace ui {

// A rectangle of a picture in its own user units (x right, y down from its top-left corner).
struct SvgArea {
    double x = 0, y = 0, width = 0, height = 0;
};

// One parsed SVG file. Different documents may be drawn on different threads at the same time;
// one document is drawn by one thread at a time.
class SvgDocument {
public:
    virtual ~SvgDocument() = default;
    // The picture's own size in its user units (pixels).
    virtual double width() const = 0;
    virtual double height() const = 0;
    // Draws `area` of the picture (all of it when null) stretched to fill width x height pixels
    // into `rgba` (straight, not premultiplied, RGBA; row 0 at the top; width * height * 4
    // bytes). False with `error` set when nothing could be drawn (no surface of that size); a
    // drawing error part-way sets `error` and returns true with what was drawn.
    virtual bool draw(int width, int height, const SvgArea* area, std::uint8_t* rgba, std::string& error) = 0;
    // Rows `firstRow` to `firstRow + rows - 1` of the drawing draw() makes at width x height,
    // into `rgba` (rows * width * 4 bytes), so that several threads, each with a document of its
    // own, can draw one raster. A band's pixels may differ by a level from those of one drawing
    // of the whole. Without bands (the default) only the whole is drawn.
    virtual bool drawRows(int width, int height, const SvgArea* area, int firstRow, int rows, std::uint8_t* rgba,
                          std::string& error) {
        if (firstRow == 0 && rows == height) return draw(width, height, area, rgba, error);
        error = "this drawing has no bands";
        return false;
    }
};

// The module's factory: parses the `size` bytes of SVG text at `svg`; null with `error` set
// when it cannot. The caller owns the result.
using OpenSvgFn = SvgDocument* (*)(const char* svg, std::size_t size, std::string* error);
inline constexpr const char* kSvgModule = "cupcake_svg";
inline constexpr const char* kOpenSvgSymbol = "cupcake_open_svg";

// Parses the SVG text `svg` through the module, loading it on first use; null with `error` set
// when the module cannot be had or the text is no picture.
std::unique_ptr<SvgDocument> openSvg(const std::string& svg, std::string& error);

}  // namespace ui

CUPCAKE_MODULE_ENTRY ui::SvgDocument* cupcake_open_svg(const char* svg, std::size_t size, std::string* error);

/*
 * Marks screen pixels by rasterising each eligible picture at its on-screen size and testing the
 * alpha of the result. Pictures only ever set bytes to 1, so the mask is their union and their
 * order doesn't matter.
 */
#include "engine/ui/Coverage.h"

#include <algorithm>
#include <cmath>

#include "engine/pictures/Pictures.h"
#include "engine/ui/Picture.h"

namespace ui {

namespace {

void cover(Pictures& pictures, const Picture& picture, const ScreenMapping& mapping, std::vector<std::uint8_t>& out) {
    // Inverted bounds, so the first corner replaces all four.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (engine::Vec2 corner : picture.worldCorners()) {
        const engine::Vec2 p = mapping.uiToScreen(corner);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // Both edges are rounded before subtracting, so pictures that share an edge meet without a
    // gap. Edges 10.4 and 20.6 give x0 = 10 and w = 11.
    const int x0 = static_cast<int>(std::lround(minX)), y0 = static_cast<int>(std::lround(minY));
    const int w = static_cast<int>(std::lround(maxX)) - x0, h = static_cast<int>(std::lround(maxY)) - y0;
    // Also limits the raster's size when a picture is scaled far beyond the screen.
    if (w <= 0 || h <= 0 || w > 4 * mapping.pixelWidth || h > 4 * mapping.pixelHeight) return;
    const std::optional<RasterImage> raster = pictures.rasterise(picture.pictureName, w, h);
    // The loops index by w and h, so a raster of another size must not reach them.
    if (!raster || raster->width != w || raster->height != h ||
        raster->rgba.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
        return;
    for (int r = 0; r < h; ++r) {
        // With y0 = 5 and h = 10, row 0 lands on y = 14 and row 9 on y = 5.
        const int y = y0 + h - 1 - r;  // the raster's row 0 is its top
        if (y < 0 || y >= mapping.pixelHeight) continue;
        for (int c = 0; c < w; ++c) {
            const int x = x0 + c;
            if (x < 0 || x >= mapping.pixelWidth) continue;
            const int source = picture.flipX ? w - 1 - c : c;
            if (raster->rgba[(static_cast<std::size_t>(r) * w + source) * 4 + 3] >= 128)
                out[static_cast<std::size_t>(y) * mapping.pixelWidth + x] = 1;
        }
    }
}

}  // namespace

std::vector<std::uint8_t> coveredPixels(engine::Engine& engine, const engine::SceneObject& root,
                                        const ScreenMapping& mapping) {
    // A negative dimension cast to size_t would become huge, so it is raised to 0 first.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max(mapping.pixelWidth, 0)) *
                                      static_cast<std::size_t>(std::max(mapping.pixelHeight, 0)),
                                  0);
    if (out.empty()) return out;
    Pictures& pictures = engine.get<Pictures>();
    for (const Picture* picture : root.getComponentsInChildren<Picture>())
        if (picture->isVisible() && !picture->texture && !picture->pictureName.empty())
            cover(pictures, *picture, mapping, out);
    return out;
}

}  // namespace ui

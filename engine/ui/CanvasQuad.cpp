/*
 * Maps between screen pixels and the quad, either directly through screenRect or through the
 * screen mapping and the object's transform. Both paths of the lookup end in the same range test
 * on u and v.
 */
#include "engine/ui/CanvasQuad.h"

namespace ui {

using engine::Vec2;

std::array<Vec2, 4> CanvasQuad::screenCorners(const ScreenMapping& screen) const {
    if (screenRect) {
        const PixelRect& r = *screenRect;
        return {Vec2{r.x, r.y}, Vec2{r.x, r.y + r.height}, Vec2{r.x + r.width, r.y + r.height},
                Vec2{r.x + r.width, r.y}};
    }
    auto c = worldCorners();
    for (Vec2& p : c) p = screen.uiToScreen(p);
    return c;
}

std::optional<Vec2> CanvasQuad::textureCoordAt(Vec2 pixel, const ScreenMapping& screen) const {
    float u = 0, v = 0;
    if (screenRect) {
        const PixelRect& r = *screenRect;
        // An empty rectangle would make the divisions below divide by zero.
        if (r.width <= 0 || r.height <= 0) return std::nullopt;
        u = (pixel.x - r.x) / r.width;
        v = (pixel.y - r.y) / r.height;
    } else {
        const Vec2 ui = screen.screenToUi(pixel);
        // Going to local space undoes the object's transform, so a plain rectangle test is enough.
        const engine::Vec3 local = object().worldToLocal({ui.x, ui.y, 0});
        const Vec2 lo = localMin(), hi = localMax();
        if (hi.x <= lo.x || hi.y <= lo.y) return std::nullopt;
        u = (local.x - lo.x) / (hi.x - lo.x);
        v = (local.y - lo.y) / (hi.y - lo.y);
    }
    // Points exactly on an edge count as inside.
    if (u < 0 || u > 1 || v < 0 || v > 1) return std::nullopt;
    return Vec2{u, v};
}

}  // namespace ui

/*
 * Ties the canvas quad's place on the screen to the texture shown on it. Drawing and ray hits both
 * take their rectangle from ScreenQuad::rectOn, so they agree after a change of screen size. The
 * upload methods change the texture's pixels, count the upload and end in syncQuad, which hands
 * texture, filter and rectangle to the ui::CanvasQuad on the same object.
 */
#include "game/eating/CanvasSurface.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasQuad.h"
#include "engine/ui/ScreenMapping.h"
#include "game/eating/CanvasBuffers.h"

namespace game {

void ScreenQuad::rectOn(int width, int height, engine::Vec2& outMin, engine::Vec2& outMax) const {
    if (screenWidth <= 0 || screenHeight <= 0 || (width == screenWidth && height == screenHeight)) {
        outMin = min;
        outMax = max;
        return;
    }
    // The camera keeps the drawing region's units: the quad stays where the scene under it is.
    const ui::ScreenMapping placed{screenWidth, screenHeight}, now{width, height};
    outMin = now.uiToScreen(placed.screenToUi(min));
    outMax = now.uiToScreen(placed.screenToUi(max));
}

std::optional<engine::Vec2> ScreenQuad::textureCoordinateAt(engine::Vec2 p, int width, int height) const {
    engine::Vec2 lo, hi;
    rectOn(width, height, lo, hi);
    const float w = hi.x - lo.x, h = hi.y - lo.y;
    // Written as negations so that a NaN size is refused too and a zero-sized quad never reaches
    // the divisions below.
    if (!(w > 0.0f) || !(h > 0.0f)) return std::nullopt;
    if (!(p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y)) return std::nullopt;
    // Both triangles lie in one screen-facing plane, so the coordinate is affine in the point.
    const float u = (p.x - lo.x) / w, v = (p.y - lo.y) / h;
    // For a quad from x 100 to 300, p.x 150 gives u 0.25. Only the upper side is clamped against
    // rounding, since the test above already keeps p at or beyond lo.
    return engine::Vec2{u > 1.0f ? 1.0f : u, v > 1.0f ? 1.0f : v};
}

int CanvasCamera::pixelWidth() const { return engine().input().screenWidth(); }
int CanvasCamera::pixelHeight() const { return engine().input().screenHeight(); }

void CanvasSurface::setFullScreenQuad(const ScreenQuad& quad) {
    mesh = quad;
    hasMeshFilter = true;
    hasSharedMesh = true;
    hasMeshCollider = true;
    syncQuad();
}

void CanvasSurface::syncQuad() {
    auto* quad = object().getComponent<ui::CanvasQuad>();
    if (!quad) return;
    // The texture and filter are refreshed even without a mesh; screenRect then keeps its previous
    // value.
    quad->texture = material.getTexture(shownTexture);
    quad->smooth = filterMode != TextureFilter::Point;
    if (!mesh) return;
    const auto& in = engine().input();
    engine::Vec2 lo, hi;
    mesh->rectOn(in.screenWidth(), in.screenHeight(), lo, hi);
    quad->screenRect = ui::PixelRect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

std::optional<engine::Vec2> CanvasSurface::raycast(engine::Vec2 screenPoint, std::uint32_t layerMask, int screenWidth,
                                                   int screenHeight) const {
    // The layer range is checked before the shift below, because shifting a 32-bit mask by a
    // negative count or by 32 or more is undefined.
    if (!hasMeshCollider || !mesh || layer < 0 || layer > 31) return std::nullopt;
    if (((layerMask >> layer) & 1u) == 0) return std::nullopt;
    return mesh->textureCoordinateAt(screenPoint, screenWidth, screenHeight);
}

void CanvasSurface::upload(engine::Texture& texture, const std::uint8_t* rgba, int width, int height) {
    ++uploads_;
    texture.setPixels(rgba, width, height);
    syncQuad();
}

void CanvasSurface::uploadFilled(engine::Texture& texture, engine::Color32 color, int width, int height) {
    ++uploads_;
    if (width != texture.width() || height != texture.height()) texture.resize(width, height);
    eating::fillColor(texture.pixels(), color);
    // The fill wrote directly into the texture's own pixels, so the change has to be announced
    // separately.
    texture.markChanged();
    syncQuad();
}

void CanvasSurface::uploadChanged(engine::Texture& texture, const std::uint8_t* rgba, int width, int height,
                                  const engine::Texture::Region& region) {
    // Copying rows into a texture of another size would put them at wrong offsets or past its end.
    // upload raises uploads_ itself, so the increment below must stay after this branch.
    if (width != texture.width() || height != texture.height() ||
        texture.pixels().size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        upload(texture, rgba, width, height);
        return;
    }
    // A region with x -2 and width 5 is cut to columns 0 to 2, which keeps the row copies inside
    // both buffers. A region wholly outside copies nothing but still counts as an upload.
    const int x0 = std::max(region.x, 0), y0 = std::max(region.y, 0);
    const int x1 = std::min(region.x + region.width, width), y1 = std::min(region.y + region.height, height);
    ++uploads_;
    if (x1 > x0 && y1 > y0) {
        const std::size_t rowBytes = static_cast<std::size_t>(x1 - x0) * 4;
        for (int y = y0; y < y1; ++y) {
            const std::size_t at =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x0)) * 4;
            std::memcpy(texture.pixels().data() + at, rgba + at, rowBytes);
        }
        texture.markChanged(x0, y0, x1 - x0, y1 - y0);
    }
    syncQuad();
}

}  // namespace game

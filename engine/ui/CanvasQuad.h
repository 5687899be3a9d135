#pragma once
// The canvas quad: a widget that shows an engine::Texture over its rectangle, or over a given
// screen rectangle in pixels (the full-screen quad of the eating canvas). The texture is
// streamed: the renderer uploads it again when its version changes, at most once a frame.
// Texture coordinates: (0, 0) at the bottom-left of the quad, (1, 1) at the top-right
// (v up, as the texture's rows).
#include <optional>

#include "engine/core/Math.h"
#include "engine/media/Texture.h"
#include "engine/ui/ScreenMapping.h"
#include "engine/ui/Widget.h"

namespace ui {

struct PixelRect {
    float x = 0, y = 0;           // bottom-left corner, screen pixels (origin bottom-left)
    float width = 0, height = 0;  // pixels
};

class CanvasQuad : public engine::Behaviour<CanvasQuad, Widget> {
public:
    engine::TexturePtr texture;
    // When set, the quad covers this screen rectangle whatever its object's transform.
    std::optional<PixelRect> screenRect;
    // Drawn with bilinear filtering; off: point sampling, each texel a sharp block when enlarged.
    bool smooth = true;

    // The texture coordinates (u, v in 0..1, v up) of the quad under the screen point
    // `pixel`, or nullopt when the point is outside the quad (the ray misses it). `screen` is
    // the mapping it is drawn with (UiSystem::mapping()). Exact at any window size.
    std::optional<engine::Vec2> textureCoordAt(engine::Vec2 pixel, const ScreenMapping& screen) const;
    // The quad's corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
    std::array<engine::Vec2, 4> screenCorners(const ScreenMapping& screen) const;
};

}  // namespace ui

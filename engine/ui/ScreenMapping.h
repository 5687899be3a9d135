#pragma once
// The mapping between screen pixels and UI units.
//
// UI units: the design height is 768 units whatever the window, the width follows the aspect
// ratio (1024 x 768 on 4:3, 1365.3 x 768 on 16:9, 576 x 768 on a 3:4 portrait screen). The
// origin is at the centre of the screen, y up. Screen pixels have their origin at the
// bottom-left corner, y up (as engine::Input gives them).
#include "engine/core/Math.h"

namespace ui {

inline constexpr float kDesignHeight = 768.0f;

struct ScreenMapping {
    int pixelWidth = 1024;
    int pixelHeight = 768;

    // Screen pixels per UI unit (1 at 768 pixels high, 1.40625 at 1080).
    float pixelsPerUnit() const { return pixelHeight > 0 ? static_cast<float>(pixelHeight) / kDesignHeight : 1.0f; }
    float uiWidth() const { return static_cast<float>(pixelWidth) / pixelsPerUnit(); }
    float uiHeight() const { return kDesignHeight; }

    engine::Vec2 screenToUi(engine::Vec2 pixel) const {
        const float s = pixelsPerUnit();
        return {(pixel.x - 0.5f * static_cast<float>(pixelWidth)) / s, (pixel.y - 0.5f * static_cast<float>(pixelHeight)) / s};
    }
    engine::Vec2 uiToScreen(engine::Vec2 point) const {
        const float s = pixelsPerUnit();
        return {point.x * s + 0.5f * static_cast<float>(pixelWidth), point.y * s + 0.5f * static_cast<float>(pixelHeight)};
    }
};

}  // namespace ui

#pragma once
// The mapping between screen pixels and UI units.
//
// UI units: the design area is 1024 x 768 units, and the drawing region always holds it whole.
// On a screen 4:3 or wider the region is 768 units high and its width follows the aspect ratio
// (1024 x 768 on 4:3, 1365.3 x 768 on 16:9, 1792 x 768 on 21:9); on a narrower screen it is
// 1024 units wide and grows in height (1024 x 1365.3 on 3:4, 1024 x 1820.4 on 9:16). The
// origin is at the centre of the screen, y up. Screen pixels have their origin at the
// bottom-left corner, y up (as engine::Input gives them).
#include "engine/core/Math.h"

namespace ui {

inline constexpr float kDesignWidth = 1024.0f;
inline constexpr float kDesignHeight = 768.0f;

struct ScreenMapping {
    int pixelWidth = 1024;
    int pixelHeight = 768;

    // Narrower than 4:3 (decided on whole pixels, so 4:3 itself is exact).
    bool narrow() const { return static_cast<long long>(pixelWidth) * 3 < static_cast<long long>(pixelHeight) * 4; }
    // Screen pixels per UI unit (1 at 1024 x 768, 1.40625 at 1920 x 1080, 0.78125 at 800 x 1280).
    float pixelsPerUnit() const {
        if (pixelWidth <= 0 || pixelHeight <= 0) return 1.0f;
        return narrow() ? static_cast<float>(pixelWidth) / kDesignWidth
                        : static_cast<float>(pixelHeight) / kDesignHeight;
    }
    float uiWidth() const { return narrow() ? kDesignWidth : static_cast<float>(pixelWidth) / pixelsPerUnit(); }
    float uiHeight() const { return narrow() ? static_cast<float>(pixelHeight) / pixelsPerUnit() : kDesignHeight; }

    engine::Vec2 screenToUi(engine::Vec2 pixel) const {
        const float s = pixelsPerUnit();
        return {(pixel.x - 0.5f * static_cast<float>(pixelWidth)) / s,
                (pixel.y - 0.5f * static_cast<float>(pixelHeight)) / s};
    }
    engine::Vec2 uiToScreen(engine::Vec2 point) const {
        const float s = pixelsPerUnit();
        return {point.x * s + 0.5f * static_cast<float>(pixelWidth),
                point.y * s + 0.5f * static_cast<float>(pixelHeight)};
    }
};

}  // namespace ui

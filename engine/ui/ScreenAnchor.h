#pragma once
// Keeps an object at a place tied to the edges of the drawing region, whatever its aspect
// ratio: the point `anchor` of the region (-1..1 on each axis; (1, 1) is the top-right
// corner, (0, 0) the centre) plus `offset` in UI units. Placed when enabled and again every
// frame after the updates, so corner buttons stay in their corners on a 4:3 tablet, a 16:9
// phone or a window being resized. Only x and y are set; the object's parent must not rotate.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ui {

class ScreenAnchor : public engine::Behaviour<ScreenAnchor> {
public:
    ScreenAnchor() = default;
    ScreenAnchor(engine::Vec2 anchor, engine::Vec2 offset) : anchor(anchor), offset(offset) {}

    engine::Vec2 anchor{};  // -1..1 on each axis
    engine::Vec2 offset{};  // UI units

    // Puts the object in place now.
    void place();

    void onEnable() override { place(); }
    void lateUpdate() override { place(); }
};

}  // namespace ui

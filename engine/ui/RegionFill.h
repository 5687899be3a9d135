#pragma once
// Makes a picture cover the whole drawing region, whatever its shape: the picture's widget takes
// the region's size and shows the middle of its art, as much of it as that shape needs. Art
// drawn larger than the 1024 x 768 design area (a background whose wall, floor and counters go
// on past it) so continues to the screen's edges at its own scale; a region larger than the art
// in one direction enlarges the art just enough to cover it, never stretching it.
//
// The object sits at the centre of the region (world position (0, 0)) under unscaled parents.
// Placed when enabled and again every frame after the updates, so a resized window is covered
// at once.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/pictures/Pictures.h"

namespace ui {

// The part of art `art` units in size that covers a region `region` units in size: the middle
// of the art at 1 unit per unit, or a smaller middle part when the region is larger than the
// art in a direction.
PictureArea coveringArea(engine::Vec2 art, engine::Vec2 region);

class RegionFill : public engine::Behaviour<RegionFill> {
public:
    // The raster the renderer asks for to draw a region-filling picture `pictureName` on the
    // screen as it is now: for Pictures::drawAhead, before any object shows it. Nullopt when
    // the picture is missing.
    static std::optional<RasterRequest> rasterFor(engine::Engine& engine, const std::string& pictureName);

    // Sizes the picture to the region and chooses its area now.
    void place();

    void onEnable() override { place(); }
    void lateUpdate() override { place(); }
};

}  // namespace ui

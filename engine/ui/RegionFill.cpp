/*
 * Fits a picture to the whole drawing region by choosing which middle part of its art to show.
 * place applies the region's size and that part to the live widget, while rasterFor describes the
 * same drawing as a raster request. Both use coveringArea, so a raster requested early has the
 * area that place will set.
 */
#include "engine/ui/RegionFill.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Picture.h"
#include "engine/ui/UiSystem.h"

namespace ui {

PictureArea coveringArea(engine::Vec2 art, engine::Vec2 region) {
    // Written as a negated test so that NaN sizes also land here.
    if (!(art.x > 0 && art.y > 0 && region.x > 0 && region.y > 0)) return {0, 0, art.x, art.y};
    // For art of 2000 x 1000 and a region of 1000 x 1500 this is 1.5, so the part shown is about
    // 667 x 1000, starting about 667 units in.
    const float enlarged = std::max({1.0f, region.x / art.x, region.y / art.y});
    const float w = std::min(art.x, region.x / enlarged), h = std::min(art.y, region.y / enlarged);
    return {(art.x - w) / 2, (art.y - h) / 2, w, h};
}

std::optional<RasterRequest> RegionFill::rasterFor(engine::Engine& engine, const std::string& pictureName) {
    const auto art = engine.get<Pictures>().nativeSize(pictureName);
    if (!art) return std::nullopt;
    const UiSystem& ui = engine.get<UiSystem>();
    const engine::Vec2 region{ui.width(), ui.height()};
    // As drawn: the widget's size in units times the pixels to a unit, rounded.
    const float ppu = ui.pixelsPerUnit();
    const int w = std::max(1, static_cast<int>(std::lround(region.x * ppu)));
    const int h = std::max(1, static_cast<int>(std::lround(region.y * ppu)));
    return RasterRequest{pictureName, w, h, coveringArea(*art, region), RasterKeeping::Kept};
}

void RegionFill::place() {
    auto* picture = object().getComponent<Picture>();
    if (!picture || picture->pictureName.empty()) return;
    const auto art = engine().get<Pictures>().nativeSize(picture->pictureName);
    if (!art) return;
    const UiSystem& ui = engine().get<UiSystem>();
    const engine::Vec2 region{ui.width(), ui.height()};
    picture->size = region;
    picture->area = coveringArea(*art, region);
}

}  // namespace ui

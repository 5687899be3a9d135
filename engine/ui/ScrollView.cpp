/*
 * Computes the world rectangle of a scroll region and intersects those of an object's ancestors.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"

namespace ui {

void ScrollView::awake() { engine().get<UiSystem>(); }

ClipRect ScrollView::worldClipRect() const {
    const auto& o = object();
    const engine::Vec3 scale = o.worldScale();
    const engine::Vec2 c = o.localToWorld({clipCentre.x + clipOffset.x, clipCentre.y + clipOffset.y, 0}).xy();
    // The absolute value keeps min below max when a negative scale mirrors the panel. A size of
    // 400 at scale -0.5 gives a half of 100.
    const engine::Vec2 half{std::abs(clipSize.x * scale.x) / 2, std::abs(clipSize.y * scale.y) / 2};
    return {c - half, c + half};
}

std::optional<ClipRect> clipFor(const engine::SceneObject& object) {
    std::optional<ClipRect> clip;
    // A region clips what lies inside it: its descendants, not the widgets on its own object.
    for (const engine::SceneObject* o = object.parent(); o; o = o->parent()) {
        const ScrollView* view = o->getComponent<ScrollView>();
        if (!view || !view->enabled()) continue;
        const ClipRect r = view->worldClipRect();
        if (!clip) {
            clip = r;
        } else {
            // Regions that do not meet leave min above max: x ranges 0..100 and 150..200 give min
            // 150, max 100. Such a rectangle contains no point, unlike nullopt, which means no
            // clipping.
            clip->min = {std::max(clip->min.x, r.min.x), std::max(clip->min.y, r.min.y)};
            clip->max = {std::min(clip->max.x, r.max.x), std::min(clip->max.y, r.max.y)};
        }
    }
    return clip;
}

}  // namespace ui

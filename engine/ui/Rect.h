#pragma once
// An axis-aligned rectangle in UI units (origin at the centre of the screen, y up), for layout
// checks: what a control covers, where an overlay may go.
#include <algorithm>

#include "engine/core/Math.h"

namespace ui {

struct Rect {
    engine::Vec2 min{};  // bottom-left
    engine::Vec2 max{};  // top-right

    static Rect around(engine::Vec2 centre, engine::Vec2 size) { return {centre - size * 0.5f, centre + size * 0.5f}; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    engine::Vec2 centre() const { return (min + max) * 0.5f; }
    // Whether the two share some area; rectangles that only touch along an edge do not.
    bool overlaps(const Rect& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    // The smallest rectangle holding both.
    Rect united(const Rect& o) const {
        return {{std::min(min.x, o.min.x), std::min(min.y, o.min.y)},
                {std::max(max.x, o.max.x), std::max(max.y, o.max.y)}};
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace ui

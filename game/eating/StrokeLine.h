#pragma once
// Lines of stamps between two pointer positions: the points of Bresenham's line from start to
// end inclusive, with a stamp on every (spacing + 1)-th point, spacing = brushSize >> 1.
#include <cmath>
#include <cstdlib>

#include "engine/core/Math.h"

namespace game::eating {

// A canvas coordinate truncated towards zero; far-off values are held at +-2^30 so the line
// arithmetic cannot overflow.
inline long long truncateCoordinate(float v) {
    constexpr float kLimit = 1073741824.0f;
    if (!(v == v)) return 0;
    if (v > kLimit) return static_cast<long long>(kLimit);
    if (v < -kLimit) return -static_cast<long long>(kLimit);
    return static_cast<long long>(std::trunc(v));
}

// Calls stamp(x, y) for each stamped point of the line, in order from the start. The first
// stamp falls on point number spacing + 1 counted from 1 at the start; with spacing 0 or less
// every point is stamped; the end point only when it falls on the rhythm.
template <class Stamp>
void forEachLineStamp(engine::Vec2 start, engine::Vec2 end, int brushSize, Stamp&& stamp) {
    long long x0 = truncateCoordinate(start.x), y0 = truncateCoordinate(start.y);
    const long long x1 = truncateCoordinate(end.x), y1 = truncateCoordinate(end.y);
    const long long dx = std::llabs(x1 - x0), dy = std::llabs(y1 - y0);
    const long long sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    long long err = dx - dy;
    const int spacing = brushSize >> 1;
    int counter = 0;
    for (;;) {
        if (++counter > spacing) {
            stamp(x0, y0);
            counter = 0;
        }
        const bool atEnd = x0 == x1 && y0 == y1;
        const long long e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x0 += sx;
        }
        if (e2 < dx) {
            err += dx;
            y0 += sy;
        }
        if (atEnd) break;
    }
}

}  // namespace game::eating

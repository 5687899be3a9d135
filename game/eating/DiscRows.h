#pragma once
// The rows of a round stamp on the canvas, as the circle and pattern brushes cover them.
#include <algorithm>
#include <cmath>

#include "game/eating/CanvasBuffers.h"

namespace game::eating {

// Largest k >= 0 with k * k <= n.
inline long long isqrt(long long n) {
    long long k = static_cast<long long>(std::sqrt(static_cast<double>(n)));
    while (k > 0 && k * k > n) --k;
    while ((k + 1) * (k + 1) <= n) ++k;
    return k;
}

// Calls run(py, xLo, xHi) for every canvas row py of the disc of radius r (> 0) at (x, y), from
// the top row down, with the row's pixels clipped to the canvas: |px - x| <= k where
// k^2 < r^2 - dy^2. Rows whose run falls off the canvas are skipped. Returns the rectangle the
// runs cover (empty when there were none).
template <class Run>
PixelRect forEachDiscRow(PixelGrid canvas, long long x, long long y, long long r, Run run) {
    PixelRect covered;
    const long long r2 = r * r;
    const long long yLo = std::max<long long>(y - r + 1, 0);
    const long long yHi = std::min<long long>(y + r - 1, canvas.height - 1);
    for (long long py = yLo; py <= yHi; ++py) {
        const long long dy = py - y;
        const long long k = isqrt(r2 - dy * dy - 1);
        const long long xLo = std::max<long long>(x - k, 0);
        const long long xHi = std::min<long long>(x + k, canvas.width - 1);
        if (xLo > xHi) continue;
        run(py, xLo, xHi);
        if (covered.empty()) covered = {xLo, py, xHi + 1, py + 1};
        covered = {std::min(covered.x0, xLo), covered.y0, std::max(covered.x1, xHi + 1), py + 1};
    }
    return covered;
}

// What a round stamp reports it changed: the rectangle its runs cover with a pixel kept all
// round, cut to the canvas; empty when it covered nothing.
inline PixelRect roundStampRect(PixelRect covered, PixelGrid canvas) {
    if (covered.empty()) return {};
    return {std::max<long long>(covered.x0 - 1, 0), std::max<long long>(covered.y0 - 1, 0),
            std::min<long long>(covered.x1 + 1, canvas.width), std::min<long long>(covered.y1 + 1, canvas.height)};
}

}  // namespace game::eating

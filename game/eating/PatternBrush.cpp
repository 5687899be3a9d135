/*
 * Stamps a disc of pattern pixels onto the canvas. forEachDiscRow hands over one row span at a
 * time, and each pixel looks up its pattern bytes from its canvas position, not its place in the
 * disc, so overlapping stamps line up.
 */
#include "game/eating/PatternBrush.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/eating/Blend.h"
#include "game/eating/DiscRows.h"

namespace game::eating {
namespace {

// The result takes the sign of l, so negative coordinates tile too: -1 with l = 8 gives 7.
float floorMod(float t, float l) { return t - std::floor(t / l) * l; }

}  // namespace

// The x remainder is the one multiplied by the width, since the pattern is stored by columns.
// Width 4, length 64 and pixel (5, 2) give (2 + 1 * 4) * 4 = 24.
long long patternByteIndex(long long px, long long py, int width, std::size_t length) {
    const float w = static_cast<float>(width);
    const float ry = floorMod(static_cast<float>(py), w);
    const float rx = floorMod(static_cast<float>(px), w);
    const float k = floorMod((ry + rx * w) * 4.0f, static_cast<float>(length));
    // Written as negated comparisons so that NaN, which a width of 0 produces, is rejected as
    // well.
    if (!(k >= 0.0f) || !(k < static_cast<float>(length))) return -1;
    const auto ki = static_cast<long long>(k);
    return static_cast<std::size_t>(ki) + 4 <= length ? ki : -1;
}

PixelRect drawPatternStamp(PixelGrid canvas, long long x, long long y, const PatternStampDef& def) {
    const long long r = def.radius;
    if (r <= 0 || !def.bytes || def.width <= 0 || def.length < 4 || canvas.width <= 0 || canvas.height <= 0) return {};
    const int w = def.width;
    // A square pattern of up to 2048 pixels keeps every step of the float index exact, so the
    // index is plain integer arithmetic then.
    const bool exactSquare = w <= 2048 && def.length == 4 * static_cast<std::size_t>(w) * static_cast<std::size_t>(w);
    const float t = alphaWeight(def.alphaStrength, def.paintColor.a);
    const PixelRect covered = forEachDiscRow(canvas, x, y, r, [&](long long py, long long xLo, long long xHi) {
        const int row = static_cast<int>(py);
        const long long ry = py % w;
        long long rx = xLo % w;
        std::uint8_t* p = canvas.bytes + pixelIndex(static_cast<int>(xLo), row, canvas.width);
        const std::uint8_t* m =
            def.lockMask ? def.lockMask + pixelIndex(static_cast<int>(xLo), row, canvas.width) : nullptr;
        for (long long px = xLo; px <= xHi; ++px, p += 4) {
            const bool locked = m && m[4 * (px - xLo)] != 1;
            // For an exact square the largest index is 4 * (w * w - 1), which is length - 4, so it
            // needs neither wrapping nor an end check.
            const long long kb = exactSquare ? 4 * (ry + rx * w) : patternByteIndex(px, py, w, def.length);
            // Advances before the skip below, so locked pixels do not shift the pattern for the
            // rest of the row.
            if (++rx == w) rx = 0;
            if (locked || kb < 0) continue;
            const std::uint8_t* q = def.bytes + kb;
            if (def.additive) {
                for (int c = 0; c < 4; ++c) p[c] = blendByte(p[c], q[c], t);
            } else {
                std::memcpy(p, q, 4);
            }
        }
    });
    return roundStampRect(covered, canvas);
}

}  // namespace game::eating

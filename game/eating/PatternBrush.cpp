#include "game/eating/PatternBrush.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/eating/Blend.h"

namespace game::eating {
namespace {

float floorMod(float t, float l) { return t - std::floor(t / l) * l; }

long long isqrt(long long n) {
    long long k = static_cast<long long>(std::sqrt(static_cast<double>(n)));
    while (k > 0 && k * k > n) --k;
    while ((k + 1) * (k + 1) <= n) ++k;
    return k;
}

}  // namespace

long long patternByteIndex(long long px, long long py, int width, std::size_t length) {
    const float w = static_cast<float>(width);
    const float ry = floorMod(static_cast<float>(py), w);
    const float rx = floorMod(static_cast<float>(px), w);
    const float k = floorMod((ry + rx * w) * 4.0f, static_cast<float>(length));
    if (!(k >= 0.0f) || !(k < static_cast<float>(length))) return -1;
    const auto ki = static_cast<long long>(k);
    return static_cast<std::size_t>(ki) + 4 <= length ? ki : -1;
}

void drawPatternStamp(PixelGrid canvas, long long x, long long y, const PatternStampDef& def) {
    const long long r = def.radius;
    if (r <= 0 || !def.bytes || def.width <= 0 || def.length < 4 || canvas.width <= 0 || canvas.height <= 0) return;
    const int w = def.width;
    // A square pattern of up to 2048 pixels keeps every step of the float index exact, so the
    // index is plain integer arithmetic then.
    const bool exactSquare = w <= 2048 && def.length == 4 * static_cast<std::size_t>(w) * static_cast<std::size_t>(w);
    const float t = alphaWeight(def.alphaStrength, def.paintColor.a);
    const long long r2 = r * r;
    const long long yLo = std::max<long long>(y - r + 1, 0);
    const long long yHi = std::min<long long>(y + r - 1, canvas.height - 1);
    for (long long py = yLo; py <= yHi; ++py) {
        const long long dy = py - y;
        const long long k = isqrt(r2 - dy * dy - 1);
        const long long xLo = std::max<long long>(x - k, 0);
        const long long xHi = std::min<long long>(x + k, canvas.width - 1);
        if (xLo > xHi) continue;
        const int row = static_cast<int>(py);
        const long long ry = py % w;
        long long rx = xLo % w;
        std::uint8_t* p = canvas.bytes + pixelIndex(static_cast<int>(xLo), row, canvas.width);
        const std::uint8_t* m = def.lockMask ? def.lockMask + pixelIndex(static_cast<int>(xLo), row, canvas.width) : nullptr;
        for (long long px = xLo; px <= xHi; ++px, p += 4) {
            const bool locked = m && m[4 * (px - xLo)] != 1;
            const long long kb = exactSquare ? 4 * (ry + rx * w) : patternByteIndex(px, py, w, def.length);
            if (++rx == w) rx = 0;
            if (locked || kb < 0) continue;
            const std::uint8_t* q = def.bytes + kb;
            if (def.additive) {
                for (int c = 0; c < 4; ++c) p[c] = blendByte(p[c], q[c], t);
            } else {
                std::memcpy(p, q, 4);
            }
        }
    }
}

}  // namespace game::eating

/*
 * Paints brush stamps straight into the canvas bytes and returns the rectangle each one touched.
 * The circle stamp gets clipped row runs from forEachDiscRow and fills, blends or masks them; the
 * custom stamp places a picture, clips it once and then decides pixel by pixel. Neither keeps
 * state between calls, so the returned rectangle is the caller's record of where a stamp landed.
 */
#include "game/eating/BrushStamp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "game/eating/Blend.h"
#include "game/eating/DiscRows.h"

namespace game::eating {

PixelRect drawCircleStamp(PixelGrid canvas, long long x, long long y, const CircleStampDef& def) {
    const long long r = def.radius;
    // Negative radii reach no position either: with truncating division dx starts at |r|.
    if (r <= 0 || canvas.width <= 0 || canvas.height <= 0) return {};
    std::optional<BlendTable> table;
    if (def.additive) table.emplace(def.color, alphaWeight(def.alphaStrength, def.color.a));

    // Each row of the disc is one run; plain rows across the whole canvas lie end to end in
    // memory and are written as one run (a stamp larger than the canvas is one fill).
    const bool plain = !def.lockMask && !table;
    // First and last row of a pending block of full-width rows; a wholeFrom of -1 means none is
    // pending. On a 4 x 4 canvas, radius 10 at (2, 2) gives xLo 0 and xHi 3 in rows 0 to 3, so
    // they become one fill of 16 pixels.
    long long wholeFrom = -1, wholeTo = -1;
    const auto writeWholeRows = [&] {
        if (wholeFrom < 0) return;
        fillPixelRun(canvas.bytes + pixelIndex(0, static_cast<int>(wholeFrom), canvas.width),
                     static_cast<std::size_t>(wholeTo - wholeFrom + 1) * static_cast<std::size_t>(canvas.width),
                     def.color);
        wholeFrom = -1;
    };
    const PixelRect covered = forEachDiscRow(canvas, x, y, r, [&](long long py, long long xLo, long long xHi) {
        if (plain && xLo == 0 && xHi == canvas.width - 1) {
            if (wholeFrom < 0 || py != wholeTo + 1) {
                writeWholeRows();
                wholeFrom = py;
            }
            wholeTo = py;
            return;
        }
        const int row = static_cast<int>(py);
        std::uint8_t* p = canvas.bytes + pixelIndex(static_cast<int>(xLo), row, canvas.width);
        const std::size_t count = static_cast<std::size_t>(xHi - xLo + 1);
        if (def.lockMask) {
            const std::uint8_t* m = def.lockMask + pixelIndex(static_cast<int>(xLo), row, canvas.width);
            for (std::size_t i = 0; i < count; ++i, p += 4, m += 4) {
                // The mask shares the canvas's four-byte pixel layout, and only the exact value 1
                // unlocks: 255 keeps a pixel locked just as 0 does.
                if (*m != 1) continue;
                if (table) {
                    table->apply(p);
                } else {
                    p[0] = def.color.r, p[1] = def.color.g, p[2] = def.color.b, p[3] = def.color.a;
                }
            }
        } else if (table) {
            for (std::size_t i = 0; i < count; ++i, p += 4) table->apply(p);
        } else {
            fillPixelRun(p, count, def.color);
        }
    });
    // The lambda writes a block only when a new one starts, so the last block is still pending
    // here and would otherwise stay unpainted.
    writeWholeRows();
    return roundStampRect(covered, canvas);
}

PixelRect drawCustomBrushStamp(PixelGrid canvas, long long px, long long py, const CustomBrushDef& def) {
    const int w = def.width, h = def.height;
    if (!def.bytes || w <= 0 || h <= 0 || canvas.width <= 0 || canvas.height <= 0) return {};
    long long x0 = px - def.widthHalf;
    // With a canvas 100 wide, a brush 20 wide, widthHalf 10 and texWidthMinusWidth 80, px 95 gives
    // 85; 85 + 20 passes 100, so x0 becomes 80 and the brush covers columns 80 to 99.
    if (x0 < 0) x0 = 0;
    else if (x0 + w >= canvas.width) x0 = def.texWidthMinusWidth;
    long long y0 = py - def.widthHalf;
    if (y0 < 1) y0 = 1;
    else if (y0 + h >= canvas.height) y0 = def.texHeightMinusHeight;

    // Clip once to the brush rows and columns that land on the canvas.
    const long long bxLo = std::max<long long>(0, -x0), bxHi = std::min<long long>(w, canvas.width - x0);
    // A brush 12 high on a canvas 10 high with y0 at -2 keeps brush rows 2 to 11, which land on
    // canvas rows 0 to 9.
    const long long byLo = std::max<long long>(0, -y0), byHi = std::min<long long>(h, canvas.height - y0);
    if (bxLo >= bxHi || byLo >= byHi) return {};

    const float paintT = alphaWeight(def.alphaStrength, def.paintColor.a);
    for (long long by = byLo; by < byHi; ++by) {
        const std::uint8_t* k = def.bytes + pixelIndex(static_cast<int>(bxLo), static_cast<int>(by), w);
        std::uint8_t* b =
            canvas.bytes + pixelIndex(static_cast<int>(x0 + bxLo), static_cast<int>(y0 + by), canvas.width);
        for (long long bx = bxLo; bx < bxHi; ++bx, k += 4, b += 4) {
            const std::uint8_t alpha = k[3];
            if (alpha == 0) continue;
            if (def.useBrushAlpha && def.additive) {
                const float t = def.alphaStrength * static_cast<float>(alpha);
                for (int c = 0; c < 4; ++c) b[c] = blendByte(b[c], k[c], t);
            } else if (def.useBrushAlpha) {
                std::memcpy(b, k, 4);
            } else if (def.additive) {
                for (int c = 0; c < 4; ++c) b[c] = blendByte(b[c], k[c], paintT);
            } else {
                std::memset(b, 0, 4);
            }
        }
    }
    // Includes brush pixels skipped for alpha 0 and, unlike the circle's rectangle, has no extra
    // pixel around it.
    return {x0 + bxLo, y0 + byLo, x0 + bxHi, y0 + byHi};
}

}  // namespace game::eating

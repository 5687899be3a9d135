/*
 * Edits canvas bytes in place through one struct, Canvas, whose sizes and byte arrays the caller
 * must set to fit each other first. The brushes walk the positions of their shape, drop those off
 * the canvas and write or blend four bytes. The fills and locks take the colour at the start as
 * the seed and share one search, Bfs, which asks a predicate about each neighbour. Marks left by a
 * lock limit the circle and pattern brushes while useLockArea is set. LineStamps stands apart and
 * only returns the points where a stroke would stamp.
 */
#pragma once
// Plain, literal versions of the canvas methods, step by step as the canvas is described: one
// position at a time, breadth-first queues, float pattern indices. The fast code must leave
// every byte as these do.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <queue>
#include <vector>

#include "engine/core/Math.h"
#include "game/eating/Blend.h"

namespace reference {

using Bytes = std::vector<std::uint8_t>;
using engine::Color32;

// Clamping t keeps the result between p and q, so it fits a byte. The cast cuts the fraction off
// and does not round: 254 towards 255 at 0.5 gives 254.5 and stays 254.
inline std::uint8_t lerpByte(std::uint8_t p, std::uint8_t q, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return static_cast<std::uint8_t>(static_cast<float>(p) + (static_cast<float>(q) - static_cast<float>(p)) * t);
}

struct Canvas {
    int texWidth = 0, texHeight = 0;
    // Four bytes per pixel, row by row, so pixel (x, y) starts at 4 * (x + y * texWidth). A mark
    // uses only the first byte of its four.
    Bytes pixels, maskPixels, lockMaskPixels;
    Color32 paintColor{255, 0, 0, 255};
    int brushSize = 24;
    bool useAdditiveColors = true;
    float brushAlphaStrength = 0.5f;
    bool useLockArea = false;
    std::uint8_t paintThreshold = 128;
    bool canDrawOnBlack = true;
    // custom brush
    Bytes customBrushBytes;
    int customBrushWidth = 0, customBrushHeight = 0, customBrushWidthHalf = 0;
    // DrawCustomBrush takes these as its start position when the brush would meet the right or
    // bottom edge, so they must be kept in step with the canvas and brush sizes.
    int texWidthMinusCustomBrushWidth = 0, texHeightMinusCustomBrushHeight = 0;
    bool useCustomBrushAlpha = true;
    // pattern
    Bytes patternBrushBytes;
    int customPatternWidth = 0, customPatternHeight = 0;

    void DrawCircle(int x, int y) {
        long long r = brushSize;
        long long n = 4 * r * r;
        // Radius 0 has to leave here, before the remainder by 2 * r. A negative radius passes, but
        // its dx starts at |r|, so no position is inside the circle.
        if (n <= 0) return;
        for (long long i = 0; i < n; ++i) {
            // i walks a square of side 2r, with dx and dy from -r to r - 1. For r = 2, i = 5 gives
            // dx = 5 % 4 - 2 = -1 and dy = 5 / 4 - 2 = -1; 2 < 4, so it is drawn. Column +r is not
            // visited, but the strict test would reject it anyway.
            long long dx = (i % (2 * r)) - r;
            long long dy = (i / (2 * r)) - r;
            if (!(dx * dx + dy * dy < r * r)) continue;
            long long px = x + dx, py = y + dy;
            if (!(px >= 0 && px < texWidth && py >= 0 && py < texHeight)) continue;
            long long b = 4 * (px + py * texWidth);
            if (useLockArea && lockMaskPixels[b] != 1) continue;
            std::uint8_t col[4] = {paintColor.r, paintColor.g, paintColor.b, paintColor.a};
            for (int c = 0; c < 4; ++c) {
                if (!useAdditiveColors) pixels[b + c] = col[c];
                else pixels[b + c] = lerpByte(pixels[b + c], col[c], brushAlphaStrength * paintColor.a / 255.0f);
            }
        }
    }

    // As described, plus the one safe answer: a brush pixel off the canvas is left out.
    void DrawCustomBrush(int px, int py) {
        int w = customBrushWidth, h = customBrushHeight;
        // Example: on a canvas 30 wide, a brush 8 wide with half 4 at px = 28 starts at 24. 24 + 8
        // >= 30, so the start becomes the stored 30 - 8 = 22 and the brush is shifted, not cut.
        int x0 = px - customBrushWidthHalf;
        if (x0 < 0) x0 = 0;
        else if (x0 + w >= texWidth) x0 = texWidthMinusCustomBrushWidth;
        int y0 = py - customBrushWidthHalf;
        if (y0 < 1) y0 = 1;
        else if (y0 + h >= texHeight) y0 = texHeightMinusCustomBrushHeight;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int k = 4 * (x + y * w);
                int cx = x0 + x, cy = y0 + y;
                if (cx < 0 || cy < 0 || cx >= texWidth || cy >= texHeight) continue;
                int b = 4 * (cx + cy * texWidth);
                if (customBrushBytes[k + 3] == 0) continue;
                for (int c = 0; c < 4; ++c) {
                    if (useCustomBrushAlpha && useAdditiveColors)
                        pixels[b + c] = lerpByte(pixels[b + c], customBrushBytes[k + c],
                                                 brushAlphaStrength * customBrushBytes[k + 3]);
                    else if (useCustomBrushAlpha) pixels[b + c] = customBrushBytes[k + c];
                    else if (useAdditiveColors)
                        pixels[b + c] = lerpByte(pixels[b + c], customBrushBytes[k + c],
                                                 brushAlphaStrength * paintColor.a / 255.0f);
                    else pixels[b + c] = 0;
                }
            }
        }
    }

    // Additive on: the choice of this canvas, blending towards the pattern byte like the others.
    void DrawPatternCircle(int x, int y) {
        // An empty pattern would make L zero and the last modulo a division by zero.
        if (patternBrushBytes.empty()) return;
        long long r = brushSize;
        long long n = 4 * r * r;
        if (n <= 0) return;
        float W = static_cast<float>(customPatternWidth);
        float L = static_cast<float>(patternBrushBytes.size());
        auto mod = [](float t, float l) { return t - std::floor(t / l) * l; };
        for (long long i = 0; i < n; ++i) {
            long long dx = (i % (2 * r)) - r;
            long long dy = (i / (2 * r)) - r;
            if (!(dx * dx + dy * dy < r * r)) continue;
            long long px = x + dx, py = y + dy;
            if (!(px >= 0 && px < texWidth && py >= 0 && py < texHeight)) continue;
            long long b = 4 * (px + py * texWidth);
            if (useLockArea && lockMaskPixels[b] != 1) continue;
            float ry = mod(static_cast<float>(py), W);
            float rx = mod(static_cast<float>(px), W);
            // The row is the fast index, and W wraps both axes. With W = 4, pixel (12, 9) gives rx
            // = 0, ry = 1 and k = 4. The wrap over L matters when the pattern is wider than high:
            // for 3 x 2, L is 24, and rx = 2, ry = 1 gives (1 + 6) * 4 = 28, which becomes 4.
            long long k = static_cast<long long>(mod((ry + rx * W) * 4.0f, L));
            if (k < 0 || k + 4 > static_cast<long long>(patternBrushBytes.size())) continue;
            for (int c = 0; c < 4; ++c) {
                if (useAdditiveColors)
                    pixels[b + c] =
                        lerpByte(pixels[b + c], patternBrushBytes[k + c], brushAlphaStrength * paintColor.a / 255.0f);
                else pixels[b + c] = patternBrushBytes[k + c];
            }
        }
    }

    // The limit is inclusive. Taking the smaller from the larger gives the distance in either
    // direction.
    bool CompareThreshold(std::uint8_t a, std::uint8_t b) const { return (a > b ? a - b : b - a) <= paintThreshold; }

    void DrawPoint(int pixel) {
        pixels[pixel] = paintColor.r;
        pixels[pixel + 1] = paintColor.g;
        pixels[pixel + 2] = paintColor.b;
        pixels[pixel + 3] = paintColor.a;
    }

    // Decide names the bytes that are compared with the seed; paint goes to pixels in both cases.
    enum class Decide { Canvas, Mask };
    enum class Match { Exact, Threshold };

    // The breadth-first fill; `visited` false is the FloodFill variant.
    template <class Taken>
    void Bfs(int x, int y, bool visited, Taken&& taken, bool paint) {
        // The start is queued without being tested, painted or marked. That happens only when a
        // taken neighbour looks back at it, so a lone start pixel stays as it was. The two queues
        // are pushed and popped together and hold one position between them.
        std::queue<int> qx, qy;
        qx.push(x);
        qy.push(y);
        while (!qx.empty()) {
            int cx = qx.front(), cy = qy.front();
            qx.pop();
            qy.pop();
            int nx[4] = {cx, cx + 1, cx - 1, cx};
            int ny[4] = {cy - 1, cy, cy, cy + 1};
            // The edges are tested on coordinates, because cx + 1 == texWidth would otherwise
            // index the first pixel of the next row.
            bool ok[4] = {cy - 1 >= 0, cx + 1 < texWidth, cx - 1 >= 0, cy + 1 < texHeight};
            for (int n = 0; n < 4; ++n) {
                if (!ok[n]) continue;
                int b = 4 * (nx[n] + ny[n] * texWidth);
                if (visited && lockMaskPixels[b] != 0) continue;
                if (!taken(b)) continue;
                qx.push(nx[n]);
                qy.push(ny[n]);
                // Paint and mark are set when a position is queued, not when it is taken out, so
                // no neighbour can queue it again.
                if (paint) DrawPoint(b);
                if (visited) lockMaskPixels[b] = 1;
            }
        }
    }

    void Fill(int x, int y, Decide decide, Match match, bool visited) {
        Bytes& d = decide == Decide::Canvas ? pixels : maskPixels;
        int s = 4 * (x + y * texWidth);
        // A copy, because the search may paint the start pixel while later comparisons still need
        // its old colour.
        std::uint8_t seed[4] = {d[s], d[s + 1], d[s + 2], d[s + 3]};
        if (visited) lockMaskPixels.assign(static_cast<std::size_t>(texWidth) * texHeight * 4, 0);
        Bfs(
            x, y, visited,
            [&](int b) {
                for (int c = 0; c < 4; ++c) {
                    if (match == Match::Exact ? d[b + c] != seed[c] : !CompareThreshold(d[b + c], seed[c]))
                        return false;
                }
                return true;
            },
            true);
    }
    bool SeedIsPaint(const Bytes& d, int s) const {
        return d[s] == paintColor.r && d[s + 1] == paintColor.g && d[s + 2] == paintColor.b && d[s + 3] == paintColor.a;
    }
    // The alpha must be nonzero, so fully transparent black does not count as black.
    bool SeedIsBlack(const Bytes& d, int s) const {
        return d[s] == 0 && d[s + 1] == 0 && d[s + 2] == 0 && d[s + 3] != 0;
    }

    void FloodFill(int x, int y) {
        int s = 4 * (x + y * texWidth);
        // This fill keeps no marks and ends because painted pixels stop matching the seed. If the
        // seed already were the paint colour they would go on matching and the queue would never
        // empty, so that start must be turned away here.
        if ((!canDrawOnBlack && SeedIsBlack(pixels, s)) || SeedIsPaint(pixels, s)) return;
        Fill(x, y, Decide::Canvas, Match::Exact, false);
    }
    void FloodFillWithTreshold(int x, int y) {
        int s = 4 * (x + y * texWidth);
        if ((!canDrawOnBlack && SeedIsBlack(pixels, s)) || SeedIsPaint(pixels, s)) return;
        Fill(x, y, Decide::Canvas, Match::Threshold, true);
    }
    void FloodFillMaskOnly(int x, int y) {
        int s = 4 * (x + y * texWidth);
        if (!canDrawOnBlack && maskPixels[s + 3] == 0) return;
        Fill(x, y, Decide::Mask, Match::Exact, true);
    }
    void FloodFillMaskOnlyWithThreshold(int x, int y) {
        int s = 4 * (x + y * texWidth);
        if ((!canDrawOnBlack && maskPixels[s + 3] != 0) || SeedIsPaint(maskPixels, s)) return;
        Fill(x, y, Decide::Mask, Match::Threshold, true);
    }

    void Lock(int x, int y, Decide decide, Match match, bool paintAlternative) {
        Bytes& d = decide == Decide::Canvas ? pixels : maskPixels;
        int s = 4 * (x + y * texWidth);
        std::uint8_t seed[4] = {d[s], d[s + 1], d[s + 2], d[s + 3]};
        // This return comes before the marks are cleared, so a refused press keeps the previous
        // lock.
        if (!canDrawOnBlack && SeedIsBlack(d, s)) return;
        std::uint8_t paint[4] = {paintColor.r, paintColor.g, paintColor.b, paintColor.a};
        lockMaskPixels.assign(static_cast<std::size_t>(texWidth) * texHeight * 4, 0);
        Bfs(
            x, y, true,
            [&](int b) {
                for (int c = 0; c < 4; ++c) {
                    // Each channel decides alone: with seed (7, 255, 255, 255) and paint (255, 0,
                    // 0, 255), the pixel (7, 0, 0, 255) passes by R from the seed and by G and B
                    // from the paint.
                    bool bySeed = match == Match::Exact ? d[b + c] == seed[c] : CompareThreshold(d[b + c], seed[c]);
                    bool byPaint = match == Match::Exact ? d[b + c] == paint[c] : CompareThreshold(d[b + c], paint[c]);
                    if (!(bySeed || (paintAlternative && byPaint))) return false;
                }
                return true;
            },
            false);
    }
    void LockAreaFill(int x, int y) { Lock(x, y, Decide::Canvas, Match::Exact, true); }
    void LockAreaFillMaskOnly(int x, int y) { Lock(x, y, Decide::Mask, Match::Exact, true); }
    void LockMaskFillWithThreshold(int x, int y) { Lock(x, y, Decide::Canvas, Match::Threshold, true); }
    // The one lock without the paint alternative: a pixel must be near the seed in all four
    // channels.
    void LockAreaFillWithThresholdMaskOnly(int x, int y) { Lock(x, y, Decide::Mask, Match::Threshold, false); }
};

// The points stamped by a line, Bresenham from start to end with the stamp rhythm.
inline std::vector<std::pair<long long, long long>> LineStamps(engine::Vec2 start, engine::Vec2 end, int brushSize) {
    std::vector<std::pair<long long, long long>> out;
    // The casts cut towards zero, so 5.9 becomes 5 and -0.5 becomes 0.
    int x0 = static_cast<int>(start.x), y0 = static_cast<int>(start.y);
    int x1 = static_cast<int>(end.x), y1 = static_cast<int>(end.y);
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx - dy;
    // A stamp falls on each point numbered by a multiple of spacing + 1. Size 24 gives 12, so
    // points 13, 26 and so on. Size 0 or 1 gives 0 and a negative size a negative spacing, and
    // then each point is stamped.
    int spacing = brushSize >> 1;
    int counter = 0;
    while (true) {
        counter += 1;
        if (counter > spacing) {
            out.emplace_back(x0, y0);
            counter = 0;
        }
        // Tested before the step, so the end point is counted before the loop stops, and equal
        // start and end still give one point.
        bool last = x0 == x1 && y0 == y1;
        // Both tests use the e2 from before err changes, so one step can move on both axes. From
        // (3, 3) to (5, 1), dx = dy = 2 and err = 0: 0 > -2 moves x to 4, 0 < 2 moves y to 2, and
        // err is 0 again.
        int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x0 += sx;
        }
        if (e2 < dx) {
            err += dx;
            y0 += sy;
        }
        if (last) break;
    }
    return out;
}

}  // namespace reference

#pragma once
// The four flood fills of the eating canvas, and the plain pixel writers and threshold test
// they share with the lock areas.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/eating/CanvasBuffers.h"
#include "game/eating/RegionSearch.h"

namespace game::eating {

enum class FillKind {
    FloodFill,                       // canvas decides, exact colours, no visited marks
    FloodFillWithTreshold,           // canvas decides, within paintThreshold
    FloodFillMaskOnly,               // mask image decides, exact colours
    FloodFillMaskOnlyWithThreshold,  // mask image decides, within paintThreshold
};

// The fill a press makes in FloodFill mode.
FillKind chooseFill(bool useThreshold, bool useMaskLayerOnly);

struct FillDef {
    Color32 paintColor{255, 0, 0, 255};
    std::uint8_t paintThreshold = 128;
    bool canDrawOnBlack = true;
};

// True when the larger of a and b minus the smaller is at most `threshold`.
constexpr bool compareThreshold(std::uint8_t a, std::uint8_t b, std::uint8_t threshold) {
    return (a > b ? a - b : b - a) <= threshold;
}

// Fills from canvas pixel (x, y) with def.paintColor into `pixels`. The region is the
// 4-connected area around the start whose pixels match the start's colour in the deciding
// buffer (`pixels`, or `maskPixels` for the mask kinds); the start pixel joins only when one of
// its neighbours matches. Every kind but FloodFill leaves its visited marks in
// `lockMaskPixels`: a new zeroed canvas-sized buffer (its storage reused when the size is
// unchanged) whose first byte is 1 on exactly the filled pixels.
//
// A start off the canvas, a mask kind without a canvas-sized `maskPixels`, and the refusals
// below change nothing:
//   FloodFill, FloodFillWithTreshold: !canDrawOnBlack and seed black (R = G = B = 0, A != 0);
//                                     or seed equal to paintColor
//   FloodFillMaskOnly:                !canDrawOnBlack and seed A = 0
//   FloodFillMaskOnlyWithThreshold:   !canDrawOnBlack and seed A != 0; or seed equal to paintColor
// Returns the number of pixels painted.
std::size_t floodFill(FillKind kind, PixelGrid pixels, std::span<const std::uint8_t> maskPixels,
                      std::vector<std::uint8_t>& lockMaskPixels, long long x, long long y, const FillDef& def,
                      RegionWork& work);

// Writes `color` into bytes pixel .. pixel + 3 of `pixels`, when they lie inside it.
void drawPoint(std::span<std::uint8_t> pixels, long long pixel, Color32 color);

}  // namespace game::eating

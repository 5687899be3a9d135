#pragma once
// The lock-area mask: the region a stroke may paint in, computed at the press.
#include <cstdint>
#include <span>
#include <vector>

#include "game/eating/CanvasBuffers.h"
#include "game/eating/FloodFill.h"
#include "game/eating/RegionSearch.h"

namespace game::eating {

enum class LockKind {
    LockAreaFill,                       // canvas decides; channel equals seed or paint colour
    LockAreaFillMaskOnly,               // mask decides; channel equals seed or paint colour
    LockMaskFillWithThreshold,          // canvas decides; channel within threshold of seed or paint
    LockAreaFillWithThresholdMaskOnly,  // mask decides; channel within threshold of seed only
};

// The variant CreateAreaLockMask runs.
LockKind chooseLock(bool useThreshold, bool useMaskLayerOnly);

// Locks the 4-connected region around canvas pixel (x, y): `lockMaskPixels` becomes a zeroed
// canvas-sized buffer (its storage reused when the size is unchanged) whose first byte is 1 on
// the region. A pixel joins when each of its channels passes on its own (one channel may pass
// by the seed, another by the paint colour); the start pixel joins only when a neighbour does.
// Nothing is painted.
//
// Returns false, keeping `lockMaskPixels` as it was, for a start off the canvas, a mask kind
// without a canvas-sized `maskPixels`, or, with !canDrawOnBlack, a seed with R = G = B = 0 and
// A != 0.
bool lockArea(LockKind kind, PictureView pixels, std::span<const std::uint8_t> maskPixels,
              std::vector<std::uint8_t>& lockMaskPixels, long long x, long long y, const FillDef& def,
              RegionWork& work);

}  // namespace game::eating

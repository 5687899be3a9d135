/*
 * Builds the lock mask with the same search as the flood fills, but the callback only marks runs
 * and the canvas stays untouched. Every refusal comes before the mask is reset, so a false return
 * leaves the previous lock in place.
 */
#include "game/eating/LockArea.h"

namespace game::eating {

LockKind chooseLock(bool useThreshold, bool useMaskLayerOnly) {
    if (useThreshold && useMaskLayerOnly) return LockKind::LockAreaFillWithThresholdMaskOnly;
    if (useThreshold) return LockKind::LockMaskFillWithThreshold;
    if (useMaskLayerOnly) return LockKind::LockAreaFillMaskOnly;
    return LockKind::LockAreaFill;
}

bool lockArea(LockKind kind, PictureView pixels, std::span<const std::uint8_t> maskPixels,
              std::vector<std::uint8_t>& lockMaskPixels, long long x, long long y, const FillDef& def,
              RegionWork& work) {
    const int w = pixels.width, h = pixels.height;
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    const bool byMask = kind == LockKind::LockAreaFillMaskOnly || kind == LockKind::LockAreaFillWithThresholdMaskOnly;
    if (byMask && maskPixels.size() != pixels.byteSize()) return false;
    const std::uint8_t* decide = byMask ? maskPixels.data() : pixels.bytes;
    const int xi = static_cast<int>(x), yi = static_cast<int>(y);
    const std::uint8_t* sp = decide + pixelIndex(xi, yi, w);
    // Unlike the fills, each kind uses this one black test, on the mask image's colour when that
    // decides.
    if (!def.canDrawOnBlack && sp[0] == 0 && sp[1] == 0 && sp[2] == 0 && sp[3] != 0) return false;

    const bool threshold =
        kind == LockKind::LockMaskFillWithThreshold || kind == LockKind::LockAreaFillWithThresholdMaskOnly;
    const bool paintAlternative = kind != LockKind::LockAreaFillWithThresholdMaskOnly;
    const Color32 seed{sp[0], sp[1], sp[2], sp[3]};
    // The paint colour adds a second range per channel, so a region can continue through pixels
    // already painted. With threshold 0, seed (10, 20, 30, 255) and paint (200, 0, 0, 255), the
    // pixel (200, 20, 0, 255) joins too.
    const ChannelRanges ranges =
        ChannelRanges::around(seed, threshold ? def.paintThreshold : 0, paintAlternative ? &def.paintColor : nullptr);

    resetZeroed(lockMaskPixels, pixels.byteSize());
    std::uint8_t* mask = lockMaskPixels.data();
    const RegionMatcher m(decide, pixels.byteSize() / 4, ranges, work);
    auto claim = [&](int row, int xl, int xr) {
        fillPixelRun(mask + pixelIndex(xl, row, w), static_cast<std::size_t>(xr - xl + 1), Color32{1, 0, 0, 0});
    };
    // When no neighbour passes, the result is still true, with a mask that marks nothing.
    if (anyNeighbourPasses(w, h, xi, yi, m)) claimRegion(w, h, xi, yi, m, claim, work);
    return true;
}

}  // namespace game::eating

/*
 * Fills one 4-connected region per call. The seed colour is read from the buffer that decides, the
 * canvas or the mask image, and widened into channel ranges; a RegionMatcher turns these into a
 * map of joinable pixels, and claimRegion walks that map, calling back here to paint each run.
 * Because the map is complete before the first pixel is painted, painting the canvas that also
 * decides cannot change the region.
 */
#include "game/eating/FloodFill.h"

namespace game::eating {
namespace {

bool isOpaqueBlackish(Color32 c) { return c.r == 0 && c.g == 0 && c.b == 0 && c.a != 0; }

Color32 pixelAt(const std::uint8_t* bytes, std::size_t i) {
    const std::uint8_t* p = bytes + 4 * i;
    return {p[0], p[1], p[2], p[3]};
}

// The seed comes from the deciding buffer, so for the mask kinds these tests look at the mask
// image, not at the canvas.
bool refused(FillKind kind, Color32 seed, const FillDef& def) {
    switch (kind) {
        case FillKind::FloodFill:
        case FillKind::FloodFillWithTreshold:
            return (!def.canDrawOnBlack && isOpaqueBlackish(seed)) || seed == def.paintColor;
        case FillKind::FloodFillMaskOnly: return !def.canDrawOnBlack && seed.a == 0;
        case FillKind::FloodFillMaskOnlyWithThreshold:
            return (!def.canDrawOnBlack && seed.a != 0) || seed == def.paintColor;
    }
    return true;
}

}  // namespace

FillKind chooseFill(bool useThreshold, bool useMaskLayerOnly) {
    if (useThreshold && useMaskLayerOnly) return FillKind::FloodFillMaskOnlyWithThreshold;
    if (useThreshold) return FillKind::FloodFillWithTreshold;
    if (useMaskLayerOnly) return FillKind::FloodFillMaskOnly;
    return FillKind::FloodFill;
}

void drawPoint(std::span<std::uint8_t> pixels, long long pixel, Color32 color) {
    // The offset counts bytes. Negative values must be rejected before the cast: -1 plus 4 would
    // wrap round to 3 and pass the size test.
    if (pixel < 0 || static_cast<unsigned long long>(pixel) + 4 > pixels.size()) return;
    std::uint8_t* p = pixels.data() + pixel;
    p[0] = color.r, p[1] = color.g, p[2] = color.b, p[3] = color.a;
}

std::size_t floodFill(FillKind kind, PixelGrid pixels, std::span<const std::uint8_t> maskPixels,
                      std::vector<std::uint8_t>& lockMaskPixels, long long x, long long y, const FillDef& def,
                      RegionWork& work) {
    // Must come before the casts to int below, which could otherwise bring a far-off coordinate
    // back onto the canvas.
    if (!pixels.contains(x, y)) return 0;
    const int w = pixels.width, h = pixels.height;
    const bool byMask = kind == FillKind::FloodFillMaskOnly || kind == FillKind::FloodFillMaskOnlyWithThreshold;
    if (byMask && maskPixels.size() != pixels.byteSize()) return 0;
    const std::uint8_t* decide = byMask ? maskPixels.data() : pixels.bytes;
    const int xi = static_cast<int>(x), yi = static_cast<int>(y);
    const std::size_t start = static_cast<std::size_t>(xi) + static_cast<std::size_t>(yi) * w;
    const Color32 seed = pixelAt(decide, start);
    if (refused(kind, seed, def)) return 0;

    std::size_t painted = 0;
    auto paintRun = [&](int row, int xl, int xr) {
        fillPixelRun(pixels.bytes + pixelIndex(xl, row, w), static_cast<std::size_t>(xr - xl + 1), def.paintColor);
        painted += static_cast<std::size_t>(xr - xl + 1);
    };
    const bool threshold = kind == FillKind::FloodFillWithTreshold || kind == FillKind::FloodFillMaskOnlyWithThreshold;
    // A threshold of 0 leaves only the seed's own value in each channel. With 128, a seed channel
    // of 200 accepts 72 to 255.
    const ChannelRanges ranges = ChannelRanges::around(seed, threshold ? def.paintThreshold : 0);

    const RegionMatcher m(decide, pixels.byteSize() / 4, ranges, work);
    if (kind == FillKind::FloodFill) {
        // The seed lies within its own ranges, so the start pixel is fillable, as claimRegion
        // requires.
        if (anyNeighbourPasses(w, h, xi, yi, m)) claimRegion(w, h, xi, yi, m, paintRun, work);
        return painted;
    }
    // Runs after every refusal, so a refused fill keeps the old marks. The data pointer is taken
    // afterwards because the reset may reallocate.
    resetZeroed(lockMaskPixels, pixels.byteSize());
    std::uint8_t* visited = lockMaskPixels.data();
    auto claim = [&](int row, int xl, int xr) {
        paintRun(row, xl, xr);
        fillPixelRun(visited + pixelIndex(xl, row, w), static_cast<std::size_t>(xr - xl + 1), Color32{1, 0, 0, 0});
    };
    if (anyNeighbourPasses(w, h, xi, yi, m)) claimRegion(w, h, xi, yi, m, claim, work);
    return painted;
}

}  // namespace game::eating

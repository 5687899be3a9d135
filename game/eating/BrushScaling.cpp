#include "game/eating/BrushScaling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game::eating {

ScaledPicture scalePicture(PictureView src, float scale) {
    ScaledPicture out;
    if (!src.bytes || src.width <= 0 || src.height <= 0 || !(scale > 0.0f) || !std::isfinite(scale)) return out;
    const auto side = [&](int n) {
        const double v = std::round(static_cast<double>(n) * scale);
        return static_cast<int>(std::clamp(v, 1.0, 16384.0));
    };
    out.width = side(src.width);
    out.height = side(src.height);
    out.bytes.resize(pixelIndex(0, out.height, out.width));
    // Each pixel takes the source pixel under its centre: a bite clears every canvas pixel
    // whose centre lies in the brush's shape, so its area is kept at any scale, edges crisp.
    const double sx = static_cast<double>(src.width) / out.width, sy = static_cast<double>(src.height) / out.height;
    for (int y = 0; y < out.height; ++y) {
        const int from = std::min(src.height - 1, static_cast<int>((y + 0.5) * sy));
        for (int x = 0; x < out.width; ++x) {
            const int fx = std::min(src.width - 1, static_cast<int>((x + 0.5) * sx));
            std::memcpy(out.bytes.data() + pixelIndex(x, y, out.width), src.bytes + pixelIndex(fx, from, src.width), 4);
        }
    }
    return out;
}

}  // namespace game::eating

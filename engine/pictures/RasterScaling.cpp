#include "engine/pictures/RasterScaling.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// One output sample along an axis: the source pixels it takes and their weights.
struct Tap {
    int first = 0;
    std::vector<float> weights;
};

// `size` samples of the source span [start, start + span): area coverage when shrinking (more
// than one source pixel per sample), a tent of one source pixel when growing. Weights sum to 1
// with the pixels beyond the source counted as transparent (they take weight, give nothing).
std::vector<Tap> taps(int sourceSize, int size, double start, double span) {
    std::vector<Tap> result(static_cast<std::size_t>(size));
    const double scale = span / size;
    const double radius = std::max(scale, 1.0) / 2;  // half the footprint, in source pixels
    for (int i = 0; i < size; ++i) {
        const double centre = start + (i + 0.5) * scale;  // in source pixel edges
        const int first = std::max(0, static_cast<int>(std::floor(centre - radius - 0.5)));
        const int last = std::min(sourceSize - 1, static_cast<int>(std::ceil(centre + radius - 0.5)));
        Tap& tap = result[static_cast<std::size_t>(i)];
        tap.first = first;
        double total = 0;
        if (centre < 0 || centre > sourceSize) continue;  // beyond the source: transparent
        // A shrinking footprint that reaches past the source takes its share of transparency;
        // a growing sample near the edge takes the edge pixel.
        if (scale > 1) {
            total += std::max(0.0, std::min(0.0, centre + radius) - (centre - radius));
            total += std::max(0.0, (centre + radius) - std::max(double(sourceSize), centre - radius));
        }
        for (int s = first; s <= last; ++s) {
            double weight;
            if (scale > 1) {  // the overlap of [s, s+1) with the footprint
                weight = std::min(s + 1.0, centre + radius) - std::max(static_cast<double>(s), centre - radius);
            } else {  // the distance of the source pixel's centre from the sample
                weight = 1 - std::abs(s + 0.5 - centre);
            }
            weight = std::max(weight, 0.0);
            tap.weights.push_back(static_cast<float>(weight));
            total += weight;
        }
        if (total <= 0) {  // wholly beyond the source
            tap.weights.clear();
            continue;
        }
        for (float& w : tap.weights) w = static_cast<float>(w / total);
    }
    return result;
}

}  // namespace

void scaleRgba(const std::uint8_t* source, int sourceWidth, int sourceHeight, std::uint8_t* out, int width, int height,
               const RasterArea* area) {
    const RasterArea shown = area && area->width > 0 && area->height > 0
                                 ? *area
                                 : RasterArea{0, 0, double(sourceWidth), double(sourceHeight)};
    if (!area && sourceWidth == width && sourceHeight == height) {
        std::copy_n(source, static_cast<std::size_t>(width) * height * 4, out);
        return;
    }
    const auto across = taps(sourceWidth, width, shown.x, shown.width);
    const auto down = taps(sourceHeight, height, shown.y, shown.height);
    // Rows first: sourceHeight rows of width premultiplied pixels.
    std::vector<float> rows(static_cast<std::size_t>(sourceHeight) * width * 4);
    for (int y = 0; y < sourceHeight; ++y) {
        const std::uint8_t* row = source + static_cast<std::size_t>(y) * sourceWidth * 4;
        float* to = rows.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const Tap& tap = across[static_cast<std::size_t>(x)];
            float r = 0, g = 0, b = 0, a = 0;
            for (std::size_t k = 0; k < tap.weights.size(); ++k) {
                const std::uint8_t* p = row + static_cast<std::size_t>(tap.first + static_cast<int>(k)) * 4;
                const float wa = tap.weights[k] * p[3];
                r += wa * p[0];
                g += wa * p[1];
                b += wa * p[2];
                a += wa;
            }
            to[4 * x + 0] = r;
            to[4 * x + 1] = g;
            to[4 * x + 2] = b;
            to[4 * x + 3] = a;
        }
    }
    for (int y = 0; y < height; ++y) {
        const Tap& tap = down[static_cast<std::size_t>(y)];
        std::uint8_t* to = out + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (std::size_t k = 0; k < tap.weights.size(); ++k) {
                const float* p =
                    rows.data() + (static_cast<std::size_t>(tap.first + static_cast<int>(k)) * width + x) * 4;
                r += tap.weights[k] * p[0];
                g += tap.weights[k] * p[1];
                b += tap.weights[k] * p[2];
                a += tap.weights[k] * p[3];
            }
            const auto channel = [](float v) {
                return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            };
            if (a < 0.5f) {
                to[4 * x + 0] = to[4 * x + 1] = to[4 * x + 2] = to[4 * x + 3] = 0;
                continue;
            }
            to[4 * x + 0] = channel(r / a);
            to[4 * x + 1] = channel(g / a);
            to[4 * x + 2] = channel(b / a);
            to[4 * x + 3] = channel(a);
        }
    }
}

}  // namespace ui

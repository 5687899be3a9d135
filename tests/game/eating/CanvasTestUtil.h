#pragma once
// Small helpers for the canvas tests: random buffers with few colours, so that fills and locks
// meet real regions, and pixel access by coordinates.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Math.h"
#include "game/eating/CanvasBuffers.h"

namespace canvas_test {

using Bytes = std::vector<std::uint8_t>;
using engine::Color32;

inline Bytes solid(int w, int h, Color32 c) {
    Bytes b(static_cast<std::size_t>(w) * h * 4);
    game::eating::fillColor(b, c);
    return b;
}

inline Color32 at(const Bytes& b, int w, int x, int y) {
    std::size_t i = game::eating::pixelIndex(x, y, w);
    return {b[i], b[i + 1], b[i + 2], b[i + 3]};
}

inline void set(Bytes& b, int w, int x, int y, Color32 c) {
    std::size_t i = game::eating::pixelIndex(x, y, w);
    b[i] = c.r, b[i + 1] = c.g, b[i + 2] = c.b, b[i + 3] = c.a;
}

// Every pixel one of `palette`, in blobs: each pixel copies its left or lower neighbour often.
inline Bytes blobs(std::mt19937& rng, int w, int h, const std::vector<Color32>& palette, int stickiness = 60) {
    Bytes b(static_cast<std::size_t>(w) * h * 4);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(palette.size()) - 1), pct(0, 99);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color32 c = palette[pick(rng)];
            int p = pct(rng);
            if (p < stickiness / 2 && x > 0) c = at(b, w, x - 1, y);
            else if (p < stickiness && y > 0) c = at(b, w, x, y - 1);
            set(b, w, x, y, c);
        }
    }
    return b;
}

inline Bytes noise(std::mt19937& rng, std::size_t n) {
    Bytes b(n);
    std::uniform_int_distribution<int> d(0, 255);
    for (auto& v : b) v = static_cast<std::uint8_t>(d(rng));
    return b;
}

}  // namespace canvas_test

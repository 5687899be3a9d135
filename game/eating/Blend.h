#pragma once
// Blending of one byte towards another, as every brush of the canvas does it.
#include <array>
#include <cstdint>

#include "engine/core/Math.h"

namespace game::eating {

// p + (q - p) * t in float, t clamped to [0, 1] (NaN counts as 0), truncated towards zero.
inline std::uint8_t blendByte(std::uint8_t p, std::uint8_t q, float t) {
    if (!(t > 0.0f)) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    const float pf = p;
    const float qf = q;
    return static_cast<std::uint8_t>(pf + (qf - pf) * t);
}

// The weight of a blend scaled by a colour's alpha: strength * alpha / 255.
inline float alphaWeight(float strength, std::uint8_t alpha) { return strength * static_cast<float>(alpha) / 255.0f; }

// blendByte for a fixed target colour and weight, looked up per channel and source byte.
struct BlendTable {
    std::array<std::array<std::uint8_t, 256>, 4> out{};

    BlendTable(engine::Color32 target, float t) {
        const std::uint8_t q[4] = {target.r, target.g, target.b, target.a};
        for (int c = 0; c < 4; ++c)
            for (int p = 0; p < 256; ++p) out[c][p] = blendByte(static_cast<std::uint8_t>(p), q[c], t);
    }
    void apply(std::uint8_t* px) const {
        px[0] = out[0][px[0]];
        px[1] = out[1][px[1]];
        px[2] = out[2][px[2]];
        px[3] = out[3][px[3]];
    }
};

}  // namespace game::eating

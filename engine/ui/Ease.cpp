/*
 * Evaluates easing curves in closed form and looks them up by name. No state is kept between
 * calls, so a tween may sample any t in any order.
 */
#include "engine/ui/Ease.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace ui {

namespace {
constexpr float kPi = 3.14159265358979f;
// Sets how far the Back curves overshoot: InBack at t = 0.5 gives 0.25 * (1.35079 - 1.70158),
// about -0.088.
constexpr float kBack = 1.70158f;

// Four parabolas that meet at height 1. Each later branch shifts t to the middle of its arc and
// adds that arc's lowest height; at t = 1 the last gives 0.015625 + 0.984375 = 1.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float ease(Ease kind, float t) {
    // Spring raises 1 - t to a fractional power, which is NaN for t above 1, so the clamp must
    // come first.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (kind) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        // The two halves meet at 0.5: both formulas give 0.5 there.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return 0.5f * (1 - std::cos(t * kPi));
        case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + u * u * ((kBack + 1) * u + kBack);
        }
        case Ease::InOutBack: {
            constexpr float s = kBack * 1.525f;
            float u = 2 * t;
            if (u < 1) return 0.5f * u * u * ((s + 1) * u - s);
            // Moves the second half to -1..0, the mirror of the first. At t = 0.5, u becomes -1
            // and the result is 0.5 * (-1 + 2) = 0.5.
            u -= 2;
            return 0.5f * (u * u * ((s + 1) * u + s) + 2);
        }
        case Ease::OutBounce: return outBounce(t);
        case Ease::OutElastic:
            // The formula alone gives about 1.0005 at t = 1, so the ends are returned exactly.
            if (t == 0 || t == 1) return t;
            return std::pow(2.0f, -10 * t) * std::sin((t - 0.075f) * (2 * kPi) / 0.3f) + 1;
        case Ease::Spring: {
            // Overshoots a little and settles, ending exactly at 1.
            float s =
                (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) * (1 + 1.2f * (1 - t));
            return t == 1 ? 1 : s;
        }
    }
    return t;
}

std::optional<Ease> easeFromName(std::string_view name) {
    std::string n(name);
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Keys must be all lower case, because they are compared with the lowered name.
    static const std::pair<const char*, Ease> names[] = {
        {"linear", Ease::Linear},
        {"easeinquad", Ease::InQuad},
        {"easeoutquad", Ease::OutQuad},
        {"easeinoutquad", Ease::InOutQuad},
        {"easeincubic", Ease::InCubic},
        {"easeoutcubic", Ease::OutCubic},
        {"easeinoutcubic", Ease::InOutCubic},
        {"easeinsine", Ease::InSine},
        {"easeoutsine", Ease::OutSine},
        {"easeinoutsine", Ease::InOutSine},
        {"easeinback", Ease::InBack},
        {"easeoutback", Ease::OutBack},
        {"easeinoutback", Ease::InOutBack},
        {"easeoutbounce", Ease::OutBounce},
        {"easeoutelastic", Ease::OutElastic},
        {"spring", Ease::Spring},
    };
    for (auto& [key, kind] : names)
        if (n == key) return kind;
    return std::nullopt;
}

}  // namespace ui

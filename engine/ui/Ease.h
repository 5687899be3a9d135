#pragma once
// Easing curves: pure functions from t in 0..1 to the eased progress (0 at 0, 1 at 1; the
// Back and Elastic curves overshoot in between).
#include <optional>
#include <string_view>

namespace ui {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
    OutElastic,
    Spring,
};

// t is clamped to 0..1 first.
float ease(Ease kind, float t);

// The curve for a scripted tween's "easetype" name: "linear", "easeInQuad", "easeOutQuad",
// "easeInOutQuad", the same for Cubic, Sine and Back, "easeOutBounce", "easeOutElastic",
// "spring". Case-insensitive; nullopt for an unknown name.
std::optional<Ease> easeFromName(std::string_view name);

}  // namespace ui

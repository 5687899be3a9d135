#include "game/eating/EatenShare.h"

#include <algorithm>

namespace game::eating {

void EatenShare::reset(const std::vector<std::uint8_t>& pixels, int width, int height,
                       const std::vector<std::uint8_t>& edible) {
    const std::size_t count =
        static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
    width_ = width;
    height_ = height;
    food_ = gone_ = 0;
    state_.assign(count, kNotFood);
    if (pixels.size() != count * 4) return;
    const bool byArea = edible.size() == count;
    for (std::size_t i = 0; i < count; ++i) {
        const bool there = pixels[i * 4 + 3] >= kGoneBelowAlpha;
        if (byArea ? edible[i] == 0 : !there) continue;
        ++food_;
        state_[i] = there ? kThere : kGone;
        if (!there) ++gone_;
    }
}

void EatenShare::update(const std::vector<std::uint8_t>& pixels, long long x0, long long y0, long long x1,
                        long long y1) {
    if (pixels.size() != state_.size() * 4 || food_ == 0) return;
    x0 = std::max<long long>(x0, 0), y0 = std::max<long long>(y0, 0);
    x1 = std::min<long long>(x1, width_), y1 = std::min<long long>(y1, height_);
    for (long long y = y0; y < y1; ++y)
        for (long long x = x0; x < x1; ++x) {
            const std::size_t i =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
            if (state_[i] == kNotFood) continue;
            const bool there = pixels[i * 4 + 3] >= kGoneBelowAlpha;
            if (there && state_[i] == kGone) {  // put back (an undo or a reset)
                state_[i] = kThere;
                --gone_;
            } else if (!there && state_[i] == kThere) {
                state_[i] = kGone;
                ++gone_;
            }
        }
}

}  // namespace game::eating

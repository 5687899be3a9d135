/*
 * Counts food pixels and how many of them are gone, using one state byte per pixel. reset chooses
 * where those bytes live, in the caller's edible area or in own_, and takes the first count;
 * update then adjusts gone_ for a rectangle, so it relies on the size and map that reset set up.
 */
#include "game/eating/EatenShare.h"

#include <algorithm>

namespace game::eating {

void EatenShare::reset(const std::vector<std::uint8_t>& pixels, int width, int height,
                       std::vector<std::uint8_t>& edible) {
    const std::size_t count =
        static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
    width_ = width;
    height_ = height;
    food_ = gone_ = 0;
    byArea_ = count > 0 && edible.size() == count && pixels.size() == count * 4;
    own_.clear();
    if (!byArea_) {
        own_.assign(count, kNotFood);
        own_.shrink_to_fit();  // a map of another size goes
    }
    // Returning here leaves food_ at 0, so share() gives 0 and update does nothing.
    if (pixels.size() != count * 4) return;
    std::vector<std::uint8_t>& state = states(edible);
    for (std::size_t i = 0; i < count; ++i) {
        const bool there = pixels[i * 4 + 3] >= kGoneBelowAlpha;
        // With an area, any non-zero byte is food, and a pixel already see-through counts as gone
        // at once. Without one, see-through pixels are not food, so gone_ starts at 0.
        if (byArea_ ? state[i] == kNotFood : !there) continue;
        ++food_;
        state[i] = there ? kThere : kGone;
        if (!there) ++gone_;
    }
}

void EatenShare::update(const std::vector<std::uint8_t>& pixels, std::vector<std::uint8_t>& edible, long long x0,
                        long long y0, long long x1, long long y1) {
    std::vector<std::uint8_t>& state = states(edible);
    const std::size_t count =
        static_cast<std::size_t>(std::max(width_, 0)) * static_cast<std::size_t>(std::max(height_, 0));
    if (state.size() != count || pixels.size() != count * 4 || food_ == 0) return;
    x0 = std::max<long long>(x0, 0), y0 = std::max<long long>(y0, 0);
    x1 = std::min<long long>(x1, width_), y1 = std::min<long long>(y1, height_);
    for (long long y = y0; y < y1; ++y)
        for (long long x = x0; x < x1; ++x) {
            const std::size_t i =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
            if (state[i] == kNotFood) continue;
            const bool there = pixels[i * 4 + 3] >= kGoneBelowAlpha;
            // Only a change of state moves gone_, so overlapping rectangles never count a pixel
            // twice: with 4 food pixels, clearing the same one in two updates leaves the share at
            // 0.25.
            if (there && state[i] == kGone) {  // put back (an undo or a reset)
                state[i] = kThere;
                --gone_;
            } else if (!there && state[i] == kThere) {
                state[i] = kGone;
                ++gone_;
            }
        }
}

}  // namespace game::eating

#pragma once
// How much of the edible part of the canvas picture is gone: the pixels that counted when the
// picture was handed over (all opaque ones, or those an edible area names) and how many of
// them are see-through now. Kept up to date a rectangle at a time, so a bite costs the pixels
// it touched, not the picture's. A screen-sized edible area is not copied: each of its food
// bytes becomes that pixel's state (still non-zero), so it is the one map of the meal.
#include <cstdint>
#include <vector>

namespace game::eating {

class EatenShare {
public:
    // Starts over on `pixels` (RGBA, width x height). `edible` holds one byte per pixel
    // (non-zero: the pixel is food) or is empty: then every pixel that is not see-through is.
    // An edible area of another size counts as empty. The area's food bytes are rewritten
    // (they stay non-zero, so it names the same food to the next reset); until then the same
    // area, unchanged but by this, is handed to every update.
    void reset(const std::vector<std::uint8_t>& pixels, int width, int height, std::vector<std::uint8_t>& edible);
    // Looks again at the pixels of x0 .. x1 - 1, y0 .. y1 - 1 (cut to the picture).
    void update(const std::vector<std::uint8_t>& pixels, std::vector<std::uint8_t>& edible, long long x0, long long y0,
                long long x1, long long y1);
    void updateAll(const std::vector<std::uint8_t>& pixels, std::vector<std::uint8_t>& edible) {
        update(pixels, edible, 0, 0, width_, height_);
    }

    // Share of the food gone, 0 .. 1; 0 when there is no food.
    float share() const { return food_ == 0 ? 0.0f : static_cast<float>(gone_) / static_cast<float>(food_); }
    std::size_t food() const { return food_; }

    static constexpr std::uint8_t kGoneBelowAlpha = 32;  // a pixel this see-through is eaten

private:
    enum : std::uint8_t { kNotFood = 0, kThere = 1, kGone = 2 };
    // Per pixel: the edible area itself when one was given (byArea_), else own_.
    std::vector<std::uint8_t>& states(std::vector<std::uint8_t>& edible) { return byArea_ ? edible : own_; }
    std::vector<std::uint8_t> own_;
    bool byArea_ = false;
    int width_ = 0, height_ = 0;
    std::size_t food_ = 0, gone_ = 0;
};

}  // namespace game::eating

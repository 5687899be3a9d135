#pragma once
// A texture: an RGBA pixel buffer (8 bits per channel, pixel (x, y) at byte 4 * (x + y * width),
// row 0 at the bottom) that the renderer shows. Whoever changes the pixels calls markChanged();
// the renderer uploads a changed texture once, before it next draws it (a streaming upload).
// markChanged(x, y, w, h) says only that rectangle changed: the renderer then uploads only the
// rectangles changed since its last upload (their bounding box).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture {
public:
    Texture() = default;
    Texture(int width, int height) { resize(width, height); }

    std::string name;

    int width() const { return width_; }
    int height() const { return height_; }
    std::vector<std::uint8_t>& pixels() { return pixels_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Resizes to width x height of transparent black.
    void resize(int width, int height) {
        width_ = width < 0 ? 0 : width;
        height_ = height < 0 ? 0 : height;
        pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
        markChanged();
    }
    // Copies `rgba` (width * height * 4 bytes, same layout) in.
    void setPixels(const std::uint8_t* rgba, int width, int height) {
        if (width != width_ || height != height_) resize(width, height);
        pixels_.assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
        markChanged();
    }

    // A rectangle of pixels, (x, y) its lower-left pixel (row 0 at the bottom).
    struct Region {
        int x = 0, y = 0, width = 0, height = 0;
        bool empty() const { return width <= 0 || height <= 0; }
    };

    // Bumped by every change; the renderer compares it with what it uploaded.
    std::uint64_t version() const { return version_; }
    // Every pixel may have changed.
    void markChanged() {
        ++version_;
        changed_ = {0, 0, width_, height_};
    }
    // Only the pixels of x .. x + w - 1, y .. y + h - 1 changed (cut to the texture; an empty
    // rectangle changes nothing).
    void markChanged(int x, int y, int w, int h) {
        const int x0 = std::max(x, 0), y0 = std::max(y, 0);
        const int x1 = std::min(x + std::max(w, 0), width_), y1 = std::min(y + std::max(h, 0), height_);
        if (x1 <= x0 || y1 <= y0) return;
        ++version_;
        if (changed_.empty()) {
            changed_ = {x0, y0, x1 - x0, y1 - y0};
            return;
        }
        const int cx1 = std::max(changed_.x + changed_.width, x1), cy1 = std::max(changed_.y + changed_.height, y1);
        changed_.x = std::min(changed_.x, x0);
        changed_.y = std::min(changed_.y, y0);
        changed_.width = cx1 - changed_.x;
        changed_.height = cy1 - changed_.y;
    }
    // The bounding box of the changes since the last takeChanged() (the whole texture before the
    // first); the uploader takes it and the box starts empty again.
    Region takeChanged() {
        const Region r = changed_;
        changed_ = {};
        return r;
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
    Region changed_;  // since the last takeChanged()
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine

#pragma once
// A texture: an RGBA pixel buffer (8 bits per channel, pixel (x, y) at byte 4 * (x + y * width),
// row 0 at the bottom) that the renderer shows. Whoever changes the pixels calls markChanged();
// the renderer uploads a changed texture once, before it next draws it (a streaming upload).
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

    // Bumped by every change; the renderer compares it with what it uploaded.
    std::uint64_t version() const { return version_; }
    void markChanged() { ++version_; }

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine

#pragma once
// A texture: an RGBA pixel buffer (8 bits per channel, pixel (x, y) at byte 4 * (x + y * width),
// row 0 at the bottom) that the renderer shows. Whoever changes the pixels calls markChanged();
// the renderer uploads a changed texture once, before it next draws it (a streaming upload).
// markChanged(x, y, w, h) says only that rectangle changed: the renderer then uploads only the
// rectangles changed since its last upload (their bounding box).
// A copy shares its pixels with the texture it was copied from until one of them is changed
// (through pixels() without const, resize, setPixels or adoptPixels): a kept copy of a
// screen-sized picture costs no memory while it stays as it was. Read through a const texture
// so as not to make a copy of its own.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Texture {
public:
    Texture() = default;
    Texture(int width, int height) { resize(width, height); }
    Texture(const Texture&) = default;  // shares the pixels; moves copy too, so none is left empty
    Texture& operator=(const Texture&) = default;

    std::string name;

    int width() const { return width_; }
    int height() const { return height_; }
    // For writing: pixels shared with a copy are copied first.
    std::vector<std::uint8_t>& pixels() {
        if (pixels_.use_count() > 1) pixels_ = std::make_shared<std::vector<std::uint8_t>>(*pixels_);
        return *pixels_;
    }
    const std::vector<std::uint8_t>& pixels() const { return *pixels_; }
    // Whether `other` holds these very pixels (one is a copy of the other, and neither changed).
    bool sharesPixelsWith(const Texture& other) const { return pixels_ == other.pixels_; }
    // Resizes to width x height of transparent black.
    void resize(int width, int height) {
        width_ = width < 0 ? 0 : width;
        height_ = height < 0 ? 0 : height;
        const std::size_t bytes = static_cast<std::size_t>(width_) * height_ * 4;
        if (pixels_.use_count() > 1) pixels_ = std::make_shared<std::vector<std::uint8_t>>(bytes, 0);
        else pixels_->assign(bytes, 0);
        markChanged();
    }
    // Copies `rgba` (width * height * 4 bytes, same layout) in.
    void setPixels(const std::uint8_t* rgba, int width, int height) {
        width_ = width < 0 ? 0 : width;
        height_ = height < 0 ? 0 : height;
        const std::uint8_t* end = rgba + static_cast<std::size_t>(width_) * height_ * 4;
        if (pixels_.use_count() > 1) pixels_ = std::make_shared<std::vector<std::uint8_t>>(rgba, end);
        else pixels_->assign(rgba, end);
        markChanged();
    }

    // Takes `rgba` (width * height * 4 bytes, same layout) as its pixels, without a copy; a
    // buffer of another length leaves the texture as it was and returns false.
    bool adoptPixels(std::vector<std::uint8_t>&& rgba, int width, int height) {
        if (width < 0 || height < 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) return false;
        width_ = width;
        height_ = height;
        pixels_ = std::make_shared<std::vector<std::uint8_t>>(std::move(rgba));
        markChanged();
        return true;
    }

    // A rectangle of pixels, (x, y) its lower-left pixel (row 0 at the bottom).
    struct Region {
        int x = 0, y = 0, width = 0, height = 0;
        bool empty() const { return width <= 0 || height <= 0; }
    };

    // Bumped by every change; the renderer compares it with what it uploaded.
    std::uint64_t version() const { return version_; }
    // Every pixel may have changed.
    void markChanged() { record({0, 0, width_, height_}); }
    // Only the pixels of x .. x + w - 1, y .. y + h - 1 changed (cut to the texture; an empty
    // rectangle changes nothing).
    void markChanged(int x, int y, int w, int h) {
        const int x0 = std::max(x, 0), y0 = std::max(y, 0);
        const int x1 = std::min(x + std::max(w, 0), width_), y1 = std::min(y + std::max(h, 0), height_);
        if (x1 <= x0 || y1 <= y0) return;
        record({x0, y0, x1 - x0, y1 - y0});
    }
    // The bounding box of what changed after `version` (empty when nothing did); the whole
    // texture when that is no longer known (more than kChangesKept changes ago).
    Region changedSince(std::uint64_t version) const {
        if (version >= version_) return {};
        if (version_ - version > kChangesKept) return {0, 0, width_, height_};
        Region box;
        for (std::uint64_t v = version + 1; v <= version_; ++v) {
            const Region& r = changes_[v % kChangesKept];
            if (box.empty()) {
                box = r;
                continue;
            }
            const int x1 = std::max(box.x + box.width, r.x + r.width),
                      y1 = std::max(box.y + box.height, r.y + r.height);
            box.x = std::min(box.x, r.x);
            box.y = std::min(box.y, r.y);
            box.width = x1 - box.x;
            box.height = y1 - box.y;
        }
        return box;
    }
    static constexpr std::uint64_t kChangesKept = 16;

private:
    int width_ = 0, height_ = 0;
    std::shared_ptr<std::vector<std::uint8_t>> pixels_ = std::make_shared<std::vector<std::uint8_t>>();
    void record(const Region& r) {
        ++version_;
        changes_[version_ % kChangesKept] = r;
    }

    std::uint64_t version_ = 1;
    std::array<Region, kChangesKept> changes_{};  // what version v changed, at v % kChangesKept
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine

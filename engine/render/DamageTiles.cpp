/*
 * Marks tiles of a grid and turns the marks back into pixel rectangles. reset sizes and clears the
 * grid, add gathers marks until the next reset, and rectangles reads them without changing them.
 * Before the first reset the grid has no columns, so add marks nothing.
 */
#include "engine/render/DamageTiles.h"

#include <algorithm>

namespace ui::render {

void DamageTiles::reset(int width, int height, int tile) {
    tile_ = std::max(1, tile);
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // Rounded up so that a partial tile covers the edge: 130 pixels on tiles of 64 give 3 columns.
    columns_ = (width_ + tile_ - 1) / tile_;
    rows_ = (height_ + tile_ - 1) / tile_;
    marks_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0);
    count_ = 0;
}

void DamageTiles::add(const SDL_Rect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    // The last pixel covered is r.x + r.w - 1, so a rectangle from 0 of width 64 stays in column
    // 0.
    const int c0 = std::max(0, r.x / tile_), c1 = std::min(columns_ - 1, (r.x + r.w - 1) / tile_);
    const int r0 = std::max(0, r.y / tile_), r1 = std::min(rows_ - 1, (r.y + r.h - 1) / tile_);
    for (int row = r0; row <= r1; ++row)
        for (int column = c0; column <= c1; ++column) {
            char& mark = marks_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                                static_cast<std::size_t>(column)];
            count_ += mark == 0;
            mark = 1;
        }
}

std::vector<SDL_Rect> DamageTiles::rectangles() const {
    std::vector<SDL_Rect> out;      // in tiles until the end
    std::vector<std::size_t> open;  // rectangles that end in the row before, by their first column
    std::vector<std::size_t> next;
    for (int row = 0; row < rows_; ++row) {
        next.clear();
        const char* marks = marks_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_);
        for (int column = 0; column < columns_;) {
            if (!marks[column]) {
                ++column;
                continue;
            }
            int end = column;
            while (end < columns_ && marks[end]) ++end;
            // Only a run with the same first column and width extends a rectangle. Indices are
            // kept, not pointers, because out may move its elements as it grows.
            const auto same = std::find_if(open.begin(), open.end(), [&](std::size_t i) {
                return out[i].x == column && out[i].w == end - column;
            });
            if (same != open.end()) {
                ++out[*same].h;
                next.push_back(*same);
            } else {
                out.push_back({column, row, end - column, 1});
                next.push_back(out.size() - 1);
            }
            column = end;
        }
        // A rectangle with no matching run in this row drops out here, so it cannot grow across a
        // gap.
        open.swap(next);
    }
    for (SDL_Rect& r : out) {
        const int x0 = r.x * tile_, y0 = r.y * tile_;
        // With width 130 and tiles of 64, column 2 starts at 128 and is cut to 2 pixels.
        r = {x0, y0, std::min(width_, (r.x + r.w) * tile_) - x0, std::min(height_, (r.y + r.h) * tile_) - y0};
    }
    return out;
}

}  // namespace ui::render

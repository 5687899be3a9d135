#pragma once
// The damaged area of a frame gathered on a grid of tiles: many small changes far apart (a
// shower of confetti) stay many small rectangles, where joining each change with those it
// meets would soon make one box round them all and redraw most of the screen.
#include <SDL.h>

#include <vector>

namespace ui::render {

class DamageTiles {
public:
    static constexpr int kTile = 64;  // pixels a side, unless told

    // Starts over for a target of width x height pixels on tiles of `tile` pixels a side,
    // nothing damaged.
    void reset(int width, int height, int tile = kTile);
    // Damages every tile that `r` touches (it may reach past the target).
    void add(const SDL_Rect& r);
    bool empty() const { return count_ == 0; }
    // The damaged tiles as rectangles that do not overlap, cut to the target: each row's runs of
    // tiles, a run joined with the same run in the rows below it.
    std::vector<SDL_Rect> rectangles() const;

private:
    int tile_ = kTile;
    int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
    int count_ = 0;            // tiles damaged
    std::vector<char> marks_;  // columns_ x rows_, row by row
};

}  // namespace ui::render

#pragma once
// Grid layout: places the object's direct children in cells. The first cell's centre is at
// the object's origin; cells go right (x + cellWidth) and down (y - cellHeight).
//   Horizontal: fills a row of `maxPerLine` cells, then the next row below.
//   Vertical:   fills a column of `maxPerLine` cells, then the next column to the right.
// maxPerLine 0 means one line without end. Inactive children are skipped when hideInactive.
// Lays out on start and on reposition(); set `repositionNow` to lay out in the next update.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ui {

class Grid : public engine::Behaviour<Grid> {
public:
    enum class Arrangement { Horizontal, Vertical };

    Arrangement arrangement = Arrangement::Horizontal;
    float cellWidth = 200;   // UI units
    float cellHeight = 200;  // UI units
    int maxPerLine = 0;      // cells per row (Horizontal) or column (Vertical); 0: no limit
    bool hideInactive = true;
    bool repositionNow = false;

    void reposition();
    // The local position of cell number `index` (0 first).
    engine::Vec3 cellPosition(int index) const;
    // Children that take a cell (active ones when hideInactive).
    int cellCount() const;

    void start() override { reposition(); }
    void update() override;

    static void describe(engine::Operations<Grid>& ops);
};

}  // namespace ui

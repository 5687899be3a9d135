/*
 * Turns a running count of the children that take a cell into local positions, so skipped children
 * leave no gaps.
 */
#include "engine/ui/Grid.h"

#include "engine/core/SceneObject.h"

namespace ui {

engine::Vec3 Grid::cellPosition(int index) const {
    int along = index, across = 0;
    if (maxPerLine > 0) {
        // With maxPerLine 3, index 7 gives along 1 and across 2; a Horizontal grid of 200-unit
        // cells puts it at (200, -400).
        along = index % maxPerLine;
        across = index / maxPerLine;
    }
    if (arrangement == Arrangement::Horizontal) return {along * cellWidth, -across * cellHeight, 0};
    return {across * cellWidth, -along * cellHeight, 0};
}

int Grid::cellCount() const {
    int n = 0;
    for (const auto& child : object().children())
        if (!hideInactive || child->activeSelf()) ++n;
    return n;
}

void Grid::reposition() {
    // Cleared here, so a direct call also cancels a pending request.
    repositionNow = false;
    int index = 0;
    for (const auto& child : object().children()) {
        if (hideInactive && !child->activeSelf()) continue;
        // Layout sets x and y only; each child keeps its own depth.
        const float z = child->transform.localPosition.z;
        engine::Vec3 p = cellPosition(index++);
        p.z = z;
        child->transform.localPosition = p;
    }
}

void Grid::update() {
    if (repositionNow) reposition();
}

void Grid::describe(engine::Operations<Grid>& ops) { ops.add("Reposition", &Grid::reposition); }

}  // namespace ui

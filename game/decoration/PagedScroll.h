#pragma once
// What the two pagers (MyScrollView, MyScrollViewVerticle) share: finding their scroll
// region and grid on start, and the spring move of the region's panel to a page.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Grid.h"
#include "engine/ui/ScrollView.h"

namespace game::paging {

// Finds the scroll region on `pager`'s object or its nearest ancestor that has one, and the
// grid on `pager`'s object. When either is missing, writes the warning "<pager type> requires
// <missing type> object in order to work", disables `pager` and returns false.
bool findRegionAndGrid(engine::Component& pager, engine::Ref<ui::ScrollView>& scrollView, engine::Ref<ui::Grid>& grid);

// The number of items scrolled past after one page forward: the next page, but never past
// the last full page, and never below the start (a list shorter than a page does not move).
int nextPageStart(int current, int perPage, int itemCount);
// After one page back: never below the start.
int previousPageStart(int current, int perPage);

// Springs the region's panel to `start - target`, with `strength`. Nothing when the region is
// gone.
void moveBy(const engine::Ref<ui::ScrollView>& scrollView, engine::Vec3 start, engine::Vec3 target, float strength);

// The page-turn sound, for a move that changed the page (nothing without a sound manager).
void playPageTurn();

// The offset of the page that begins after `scrolled` items: one cell height per item, down.
engine::Vec3 pageOffset(const engine::Ref<ui::Grid>& grid, int scrolled);

}  // namespace game::paging

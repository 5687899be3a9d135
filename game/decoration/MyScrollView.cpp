/*
 * Keeps a count of items scrolled past and turns it into a spring target for the region's panel.
 * start() must find the region first; until then both page calls return at once. The limits and
 * the offset come from the paging helpers.
 */
#include "game/decoration/MyScrollView.h"

#include "game/decoration/PagedScroll.h"

namespace game {

void MyScrollView::describe(engine::Operations<MyScrollView>& ops) {
    ops.add("NextPage", &MyScrollView::NextPage);
    ops.add("PreviousPage", &MyScrollView::PreviousPage);
}

void MyScrollView::start() {
    if (scrollView) return;
    if (!paging::findRegionAndGrid(*this, scrollView, grid)) return;
    // The clip region's width over the cell height: the cells are square in these grids.
    const float cellHeight = grid->cellHeight;
    // The cast drops the fraction: a width of 400 over cells of 120 gives 3. A cell height of zero
    // gives a page of 0, with which neither call changes the count.
    elementsPerPage = cellHeight > 0 ? static_cast<int>(scrollView->clipSize.x / cellHeight) : 0;
    currentScrolledElements = 0;
    startingScrollPosition = scrollView->panel().transform.localPosition;
}

void MyScrollView::NextPage() {
    if (!scrollView) return;
    const int items = static_cast<int>(object().childCount());
    const int before = currentScrolledElements;
    currentScrolledElements = paging::nextPageStart(currentScrolledElements, elementsPerPage, items);
    // At the end of the list the count stays put, so the sound is skipped, while the spring is
    // still sent to the same place.
    if (currentScrolledElements != before) paging::playPageTurn();
    MoveBy(paging::pageOffset(grid, currentScrolledElements));
}

void MyScrollView::PreviousPage() {
    if (!scrollView) return;
    const int before = currentScrolledElements;
    currentScrolledElements = paging::previousPageStart(currentScrolledElements, elementsPerPage);
    if (currentScrolledElements != before) paging::playPageTurn();
    MoveBy(paging::pageOffset(grid, currentScrolledElements));
}

void MyScrollView::MoveBy(engine::Vec3 target) {
    paging::moveBy(scrollView, startingScrollPosition, target, springStrength);
}

}  // namespace game

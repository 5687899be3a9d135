/*
 * Pages the panel through the same helpers as MyScrollView, but takes the page size and item count
 * as it finds them. start() resets the count and records the panel's position, from which each
 * later move is measured.
 */
#include "game/decoration/MyScrollViewVerticle.h"

#include "game/decoration/PagedScroll.h"

namespace game {

void MyScrollViewVerticle::describe(engine::Operations<MyScrollViewVerticle>& ops) {
    ops.add("NextPage", &MyScrollViewVerticle::NextPage);
    ops.add("PreviousPage", &MyScrollViewVerticle::PreviousPage);
    ops.add("resetArrows", &MyScrollViewVerticle::resetArrows);
}

void MyScrollViewVerticle::start() {
    // A region that is already set skips the setup, so a repeated call can't take a scrolled
    // position for the starting one.
    if (scrollView) return;
    if (!paging::findRegionAndGrid(*this, scrollView, grid)) return;
    currentScrolledElements = 0;
    startingScrollPosition = scrollView->panel().transform.localPosition;
}

void MyScrollViewVerticle::NextPage() {
    if (!scrollView) return;
    const int before = currentScrolledElements;
    // noOfChild must match the grid, since the children aren't counted here. Left at 0, the limit
    // falls to the start and the list never pages forward.
    currentScrolledElements = paging::nextPageStart(currentScrolledElements, elementsPerPage, noOfChild);
    if (currentScrolledElements != before) paging::playPageTurn();
    MoveBy(paging::pageOffset(grid, currentScrolledElements));
}

void MyScrollViewVerticle::PreviousPage() {
    if (!scrollView) return;
    const int before = currentScrolledElements;
    currentScrolledElements = paging::previousPageStart(currentScrolledElements, elementsPerPage);
    if (currentScrolledElements != before) paging::playPageTurn();
    MoveBy(paging::pageOffset(grid, currentScrolledElements));
}

void MyScrollViewVerticle::MoveBy(engine::Vec3 target) {
    paging::moveBy(scrollView, startingScrollPosition, target, springStrength);
}

}  // namespace game

#pragma once
// Pages a grid of item buttons inside a clipped scroll region: NextPage() and PreviousPage()
// (bound to arrow buttons) spring the region's panel by whole pages, one grid cell height per
// item, along the vertical axis. It sits on the object that holds the grid, at or below the
// scroll region's object. The page size is worked out on start (the clip region's width over
// the cell height); the item count is the grid object's direct children, read at each step.
//
// Every move is computed from the panel's position at start and the number of items scrolled
// past, never from where the panel is now. Without a scroll region (or grid) it logs a warning
// and disables itself on start.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Grid.h"
#include "engine/ui/ScrollView.h"

namespace game {

class MyScrollView : public engine::Behaviour<MyScrollView> {
public:
    static void describe(engine::Operations<MyScrollView>& ops);

    float springStrength = 8.0f;  // scene setting
    engine::Ref<ui::ScrollView> scrollView;
    int elementsPerPage = 0;
    int currentScrolledElements = 0;
    engine::Vec3 startingScrollPosition{};
    engine::Ref<ui::Grid> grid;

    void NextPage();
    void PreviousPage();

    void start() override;

private:
    void MoveBy(engine::Vec3 target);
};

}  // namespace game

/*
 * Holds the page arithmetic and the panel move for both pagers. A pager finds its region and grid
 * once, then for each step asks for a new item count, turns it into an offset and springs to it.
 */
#include "game/decoration/PagedScroll.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/SpringMove.h"
#include "engine/ui/Widget.h"
#include "game/shell/SoundManager.h"

namespace game::paging {

bool findRegionAndGrid(engine::Component& pager, engine::Ref<ui::ScrollView>& scrollView, engine::Ref<ui::Grid>& grid) {
    auto fail = [&pager](const std::string& missing) {
        pager.engine().log().warning(pager.typeName() + " requires " + missing + " object in order to work");
        pager.setEnabled(false);
        return false;
    };
    scrollView = ui::findInParents<ui::ScrollView>(pager.object());
    if (!scrollView) return fail(engine::typeName<ui::ScrollView>());
    grid = pager.object().getComponent<ui::Grid>();
    if (!grid) return fail(engine::typeName<ui::Grid>());
    return true;
}

int nextPageStart(int current, int perPage, int itemCount) {
    // With 12 items in pages of 5 the starts run 0, 5, 7, so the last page stays full. With 3
    // items the inner result is -2, which the outer max lifts to 0.
    return std::max(0, std::min(current + perPage, itemCount - perPage));
}

int previousPageStart(int current, int perPage) { return std::max(current - perPage, 0); }

void moveBy(const engine::Ref<ui::ScrollView>& scrollView, engine::Vec3 start, engine::Vec3 target, float strength) {
    // The offset's y is negative, so subtracting it raises the panel: start 20 and offset -500
    // give 520.
    if (ui::ScrollView* view = scrollView.get()) ui::SpringMove::Begin(view->panel(), start - target, strength);
}

void playPageTurn() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayPageTurnSound();
}

engine::Vec3 pageOffset(const engine::Ref<ui::Grid>& grid, int scrolled) {
    const float cellHeight = grid ? grid->cellHeight : 0.0f;
    return {0.0f, -(cellHeight * static_cast<float>(scrolled)), 0.0f};
}

}  // namespace game::paging

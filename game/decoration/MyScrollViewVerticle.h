#pragma once
// The pager of MyScrollView with its page size and item count given by the scene
// (`elementsPerPage`, `noOfChild`) instead of worked out. Same spring paging, same vertical
// steps of one grid cell height per item.
//
// The arrow pictures, `movement` and the four remembered positions are settings kept for the
// scene; no operation reads them, and resetArrows() does nothing: showing or hiding the
// arrows at the ends of the list is the scene's business.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Grid.h"
#include "engine/ui/ScrollView.h"

namespace game {

class MyScrollViewVerticle : public engine::Behaviour<MyScrollViewVerticle> {
public:
    enum class Movement { Horizontal = 0, Vertical = 1, Unrestricted = 2, Custom = 3 };

    static void describe(engine::Operations<MyScrollViewVerticle>& ops);

    float springStrength = 8.0f;  // scene setting
    engine::Ref<ui::ScrollView> scrollView;
    int elementsPerPage = 0;  // scene setting
    int currentScrolledElements = 0;
    int noOfChild = 0;  // scene setting: items in the grid
    engine::Vec3 startingScrollPosition{};
    engine::Ref<ui::Grid> grid;
    engine::Ref<engine::SceneObject> previousArrow, nextArrow;  // scene settings, not read
    Movement movement = Movement::Horizontal;                   // scene setting, not read

    void NextPage();
    void PreviousPage();
    void resetArrows() {}

    void start() override;

private:
    void MoveBy(engine::Vec3 target);

    engine::Vec3 firstItemPosition{}, lastItemPosition{}, previousArrowPosition{}, nextArrowPosition{};
};

}  // namespace game

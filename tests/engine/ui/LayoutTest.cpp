// Grid layout, scroll regions with spring movement, and adding children from templates.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/AddChild.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Picture.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/SpringMove.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// Checks where UI objects end up when code rather than a designer places them: children put into
// grid cells, a panel eased to a target by a spring, and a template copied under a parent. Grid
// and spring do their work as frames run, so those tests change the state, step the engine and
// then read local positions. The copy is checked at once, with no frame between.
class LayoutTest : public uitest::UiTest {};

// Counts the calls made through a handler that names its operation by text; the name registered in
// describe is the one the spring's handler list uses.
class Arrival : public engine::Behaviour<Arrival> {
public:
    int arrived = 0;
    void Arrived() { ++arrived; }
    static void describe(engine::Operations<Arrival>& ops) { ops.add("Arrived", &Arrival::Arrived); }
};

// With the second of six children inactive, five cells are filled: child(4) takes cell 3 and
// child(5) cell 4. Three to a row puts cell 3 at the start of the second row, {0, -120}; two to a
// column puts it at the foot of the second column, {100, -120}. A maximum of 0 means one unbroken
// line.
TEST_F(LayoutTest, GridPlacesChildrenInCells) {
    struct Case {
        ui::Grid::Arrangement arrangement;
        int maxPerLine;
        Vec3 fourth, fifth;  // cells 3 and 4
    };
    const Case cases[] = {
        {ui::Grid::Arrangement::Horizontal, 0, {300, 0, 0}, {400, 0, 0}},
        {ui::Grid::Arrangement::Horizontal, 3, {0, -120, 0}, {100, -120, 0}},
        {ui::Grid::Arrangement::Vertical, 2, {100, -120, 0}, {200, 0, 0}},
    };
    for (const auto& c : cases) {
        auto& holder = engine_.scene().createObject("grid");
        auto& grid = holder.addComponent<ui::Grid>();
        grid.cellWidth = 100;
        grid.cellHeight = 120;
        grid.arrangement = c.arrangement;
        grid.maxPerLine = c.maxPerLine;
        for (int i = 0; i < 6; ++i) engine_.scene().createObject(std::to_string(i + 1), &holder);
        holder.child(1).setActive(false);  // skipped: the rest close up
        engine_.runFrames(1);              // lays out on start
        EXPECT_EQ(holder.child(0).transform.localPosition, (Vec3{0, 0, 0}));
        EXPECT_EQ(holder.child(4).transform.localPosition, c.fourth);
        EXPECT_EQ(holder.child(5).transform.localPosition, c.fifth);
        EXPECT_EQ(grid.cellCount(), 5);
        holder.child(1).setActive(true);
        // Asks for a new layout on the next frame; the now active child moves child(5) on to cell
        // 5.
        grid.repositionNow = true;
        engine_.runFrames(1);
        EXPECT_EQ(holder.child(5).transform.localPosition, grid.cellPosition(5));
        engine_.scene().destroy(holder);
        engine_.runFrames(1);
    }
}

TEST_F(LayoutTest, SpringMovesTowardsItsTargetOnGameTimeAndScrollsTheWindow) {
    auto& panel = engine_.scene().createObject("panel");
    auto& view = panel.addComponent<ui::ScrollView>();
    view.clipSize = {500, 300};
    auto& listener = panel.addComponent<Arrival>();
    // Taken before the move begins, to compare with the window afterwards.
    const ui::ClipRect before = view.worldClipRect();

    auto& spring = ui::SpringMove::Begin(panel, {0, 240, 0}, 8.0f);
    // Added after Begin, because a new move starts with an empty handler list.
    spring.onFinished.push_back({&listener, "Arrived"});
    engine_.runFrames(1);
    const float first = panel.transform.localPosition.y;
    // The gap to the target shrinks by exp(-strength x time). One frame of 1/60 second at strength
    // 8 leaves about 87.5% of 240, so the panel has moved about 30.
    EXPECT_NEAR(first, 240 * (1 - std::exp(-8.0f / 60)), 0.01);
    engine_.setTimeScale(0);
    engine_.runSeconds(1);
    EXPECT_FLOAT_EQ(panel.transform.localPosition.y, first) << "stopped at time scale 0";
    engine_.setTimeScale(1);
    engine_.runSeconds(0.3);
    // After about 0.32 seconds in all some 8% of the way is left, near 221: well along, but not
    // arrived.
    EXPECT_GT(panel.transform.localPosition.y, 200);
    EXPECT_FALSE(spring.hasArrived());
    EXPECT_EQ(listener.arrived, 0);
    engine_.runSeconds(2);
    EXPECT_EQ(panel.transform.localPosition, (Vec3{0, 240, 0}));
    EXPECT_TRUE(spring.hasArrived());
    // On arrival the spring switches itself off, having called its handler once.
    EXPECT_FALSE(spring.enabled());
    EXPECT_EQ(listener.arrived, 1);

    const ui::ClipRect after = view.worldClipRect();
    EXPECT_NEAR(after.min.y, before.min.y, 1e-3) << "the window stays put on screen";
    EXPECT_NEAR(after.max.x, before.max.x, 1e-3);
    // The clip offset takes the opposite of the panel's movement, which cancels it on screen.
    EXPECT_NEAR(view.clipOffset.y, -240, 1e-3);

    // Retargeting starts it again from where it is.
    ui::SpringMove::Begin(panel, {0, 0, 0}, 8.0f);
    engine_.runSeconds(3);
    EXPECT_EQ(panel.transform.localPosition, (Vec3{0, 0, 0}));
    EXPECT_EQ(listener.arrived, 1) << "a new move starts without the handlers of the last";
}

// The template is inactive, moved, scaled and turned, and the parent is away from the origin, so
// each value the copy must reset differs from its default. The transform is reset and the copy
// made active, while the picture's name and size carry over.
TEST_F(LayoutTest, AddChildCopiesATemplateUnderAParent) {
    auto& cupcakes = engine_.scene().createObject("cupcakes");
    cupcakes.transform.localPosition = {100, 100, 0};
    auto& adon = engine_.scene().createObject("adonTxt");
    adon.transform.localPosition = {30, 40, 0};
    adon.transform.localScale = {2, 2, 1};
    adon.transform.localRotation = 15;
    auto& pic = adon.addComponent<ui::Picture>("Adons/3");
    pic.size = {80, 80};
    adon.setActive(false);

    SceneObject& copy = ui::addChild(cupcakes, adon);
    EXPECT_EQ(copy.parent(), &cupcakes);
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_EQ(copy.transform.localPosition, (Vec3{0, 0, 0}));
    EXPECT_EQ(copy.transform.localScale, (Vec3{1, 1, 1}));
    EXPECT_FLOAT_EQ(copy.transform.localRotation, 0);
    ASSERT_NE(copy.getComponent<ui::Picture>(), nullptr);
    EXPECT_EQ(copy.getComponent<ui::Picture>()->pictureName, "Adons/3");
    EXPECT_EQ(copy.getComponent<ui::Picture>()->size.x, 80);
    EXPECT_FALSE(adon.activeSelf()) << "the template stays as it was";
}

}  // namespace

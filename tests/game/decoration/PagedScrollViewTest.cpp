// The paged scroll views MyScrollView and MyScrollViewVerticle.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/AudioSource.h"
#include "engine/media/HeadlessAudio.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/ui/Grid.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/SpringMove.h"
#include "game/decoration/MyScrollView.h"
#include "game/decoration/MyScrollViewVerticle.h"
#include "game/shell/SoundManager.h"

using namespace engine;
using game::MyScrollView;
using game::MyScrollViewVerticle;

namespace {

constexpr float kCell = 120.0f;
const Vec3 kStart{40, 10, 0};

// A clipped scroll region 500 x 360 (its panel at kStart) holding a grid of `items` item
// buttons, one cell of 120 per item, with the pager P on the grid's object.
template <class P>
struct PagerFixture : ::testing::Test {
    Engine engine;
    SceneObject* region = nullptr;
    SceneObject* gridObject = nullptr;
    P* pager = nullptr;

    PagerFixture() { engine.setPlatform(std::make_unique<HeadlessPlatform>()); }

    // Loads the scene and runs one frame, so the pager has started by the time a test reads it.
    // The raw pointers set here refer into that scene and are replaced by the next call. With
    // withRegion false the parent object still exists but carries no ScrollView, the case the
    // pager has to refuse.
    void build(int items, bool withRegion = true) {
        engine.loadScene([&](Scene& s) {
            region = &s.createObject("ItemsRegion");
            region->transform.localPosition = kStart;
            if (withRegion) region->addComponent<ui::ScrollView>().clipSize = {500, 360};
            gridObject = &s.createObject("Items", region);
            auto& grid = gridObject->addComponent<ui::Grid>();
            grid.arrangement = ui::Grid::Arrangement::Vertical;
            grid.cellWidth = grid.cellHeight = kCell;
            for (int i = 0; i < items; ++i) s.createObject("Item" + std::to_string(i + 1), gridObject);
            pager = &gridObject->template addComponent<P>();
            auto& sounds = s.createObject("SoundManager");
            sounds.addComponent<AudioSource>();
            sounds.addComponent<AudioSource>();
            auto turn = std::make_shared<AudioClip>();
            turn->name = "page_turn";
            sounds.addComponent<game::SoundManager>().pageTurnSound = turn;
        });
        engine.runFrames(1);
    }

    // Null until a page move has put a SpringMove on the region; two tests below use that null as
    // proof that paging did nothing.
    ui::SpringMove* spring() const { return region->getComponent<ui::SpringMove>(); }
    std::size_t pageTurns() {
        return dynamic_cast<HeadlessAudio&>(engine.get<AudioMixer>().output()).playCount("page_turn");
    }
    // The spring's target for `scrolled` items scrolled past: one cell up per item.
    static Vec3 pageTarget(int scrolled) { return kStart + Vec3{0, kCell * static_cast<float>(scrolled), 0}; }
};

using MyScrollViewTest = PagerFixture<MyScrollView>;
using MyScrollViewVerticleTest = PagerFixture<MyScrollViewVerticle>;

}  // namespace

// The clip is 500 wide and 360 high, so the height would give 360 / 120 = 3; the expected 4 shows
// that the width is divided.
TEST_F(MyScrollViewTest, PageSizeIsTheClipWidthOverTheCellHeightTruncated) {
    build(10);
    EXPECT_EQ(pager->elementsPerPage, 4);  // 500 / 120 = 4.17
    EXPECT_EQ(pager->currentScrolledElements, 0);
    EXPECT_EQ(pager->startingScrollPosition, kStart);
}

TEST_F(MyScrollViewTest, PagesStopAtTheLastFullPageAndAtTheStart) {
    // The furthest count is items minus page size, but not below 0. Ten items and a page of 4 go
    // 0, 4, then 6 instead of 8, and back to 2, then 0 instead of -2.
    const struct {
        int items;
        std::vector<int> next, previous;  // counts after each NextPage, then each PreviousPage
    } cases[] = {
        {10, {4, 6, 6}, {2, 0, 0}},
        {12, {4, 8, 8}, {4, 0, 0}},
        {4, {0, 0}, {0}},
        // Fewer items than a page: the list stays where it starts (n - perPage would be -2).
        {2, {0, 0}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        // The cases share one engine, so the last case's objects are destroyed first. Until build
        // sets them again, region, gridObject and pager point at those old objects and must not be
        // used.
        engine.scene().forEachObject([&](SceneObject& o) {
            engine.scene().destroy(o);
            return true;
        });
        engine.runFrames(1);
        build(c.items);
        std::vector<int> next, previous;
        for (std::size_t i = 0; i < c.next.size(); ++i) {
            pager->NextPage();
            next.push_back(pager->currentScrolledElements);
            EXPECT_EQ(spring()->target, pageTarget(pager->currentScrolledElements));
        }
        for (std::size_t i = 0; i < c.previous.size(); ++i) {
            pager->PreviousPage();
            previous.push_back(pager->currentScrolledElements);
            EXPECT_EQ(spring()->target, pageTarget(pager->currentScrolledElements));
        }
        EXPECT_EQ(next, c.next);
        EXPECT_EQ(previous, c.previous);
    }
}

// A move that turns the page is heard; one that stays (at either end) is not.
TEST_F(MyScrollViewTest, APageTurnIsHeardOnlyWhenThePageChanges) {
    build(10);
    std::vector<std::size_t> heard;
    for (bool forward : {true, true, true, false, false, false}) {
        if (forward) pager->NextPage();
        else pager->PreviousPage();
        // The play count is a running total read right after each call, with no frame between, so
        // a repeated number marks a silent move: the third forward step stays at 6 and repeats 2,
        // the last backward step stays at 0 and repeats 4.
        heard.push_back(pageTurns());
    }
    EXPECT_EQ(heard, (std::vector<std::size_t>{1, 2, 2, 3, 4, 4}));  // 0 -> 4 -> 6 -> 6 -> 2 -> 0 -> 0
}

TEST_F(MyScrollViewTest, TheSpringCarriesThePanelUpAndTheWindowStaysPut) {
    build(10);
    const ui::ClipRect before = region->getComponent<ui::ScrollView>()->worldClipRect();
    pager->NextPage();
    EXPECT_FLOAT_EQ(spring()->strength, 8.0f);
    engine.runSeconds(2.0);
    // The panel ends at y = 10 + 4 * 120 = 490. The clip sits on that same object, which has moved
    // up by 480, yet its world rectangle has to match the one taken before the move.
    EXPECT_EQ(region->transform.localPosition, pageTarget(4));
    const ui::ClipRect after = region->getComponent<ui::ScrollView>()->worldClipRect();
    EXPECT_NEAR(after.min.y, before.min.y, 0.01f);
    EXPECT_NEAR(after.max.x, before.max.x, 0.01f);
}

TEST_F(MyScrollViewTest, MovesAreFromTheStartNotFromWhereThePanelIs) {
    build(10);
    pager->NextPage();
    engine.runFrames(3);  // part of the way
    pager->NextPage();
    EXPECT_EQ(spring()->target, pageTarget(6));
    // With the panel at 999, a target worked out from its present position would be far off.
    // Counted from the start, 6 - 4 = 2 items gives y = 10 + 240 = 250 wherever the panel is.
    region->transform.localPosition = {999, 999, 0};  // dragged away by something else
    pager->PreviousPage();
    EXPECT_EQ(spring()->target, pageTarget(2));
}

TEST_F(MyScrollViewTest, PreviousPageAtTheStartStillSpringsBackToIt) {
    build(10);
    region->transform.localPosition = kStart + Vec3{0, 50, 0};
    pager->PreviousPage();
    ASSERT_NE(spring(), nullptr);
    EXPECT_TRUE(spring()->enabled());
    EXPECT_EQ(spring()->target, kStart);
    engine.runSeconds(2.0);
    EXPECT_EQ(region->transform.localPosition, kStart);
}

TEST_F(MyScrollViewTest, ItemCountIsReadAtEachStepInactiveItemsIncluded) {
    build(10);
    // The expected 8 rules out two other ways of counting: a count kept from the start would stop
    // at 10 - 4 = 6, and one without the inactive item at 11 - 4 = 7.
    gridObject->child(9).setActive(false);
    engine.scene().createObject("Item11", gridObject);
    engine.scene().createObject("Item12", gridObject);
    pager->NextPage();
    pager->NextPage();
    EXPECT_EQ(pager->currentScrolledElements, 8);  // 12 children
}

TEST_F(MyScrollViewTest, WithoutAScrollRegionItWarnsAndDisablesItself) {
    build(10, /*withRegion=*/false);
    EXPECT_TRUE(engine.log().contains("MyScrollView requires ScrollView object in order to work", LogLevel::Warning));
    EXPECT_FALSE(pager->enabled());
    // The calls reach the component directly although it is disabled, so both methods have to stop
    // on their own when there is no region.
    pager->NextPage();
    pager->PreviousPage();
    EXPECT_EQ(spring(), nullptr);
    EXPECT_EQ(pager->currentScrolledElements, 0);
}

TEST_F(MyScrollViewTest, ARegionGoneLaterMakesPagingDoNothing) {
    build(10);
    Ref<SceneObject> items(gridObject);
    // Destroys the ScrollView component and not its object, so region stays valid for spring().
    // The pager had already started with the region present, so its methods must notice the loss
    // when they are called.
    engine.scene().destroy(*region->getComponent<ui::ScrollView>());
    engine.runFrames(1);
    pager->NextPage();
    pager->PreviousPage();
    EXPECT_EQ(pager->currentScrolledElements, 0);
    EXPECT_EQ(spring(), nullptr);
}

// The pager has to look past Frame, which has no ScrollView, to the object above it. The page is
// 250 / 100 = 2 items and the region starts at the origin, so one step aims at y = 2 * 100 = 200.
// The scene has no SoundManager, so the move must work without one.
TEST_F(MyScrollViewTest, TheRegionMayBeFoundAboveTheNearestParent) {
    engine.loadScene([&](Scene& s) {
        region = &s.createObject("ItemsRegion");
        region->addComponent<ui::ScrollView>().clipSize = {250, 360};
        auto& middle = s.createObject("Frame", region);
        gridObject = &s.createObject("Items", &middle);
        gridObject->addComponent<ui::Grid>().cellHeight = 100;
        for (int i = 0; i < 5; ++i) s.createObject("Item", gridObject);
        pager = &gridObject->addComponent<MyScrollView>();
        pager->springStrength = 3;
    });
    engine.runFrames(1);
    EXPECT_EQ(pager->elementsPerPage, 2);
    pager->NextPage();
    EXPECT_EQ(spring()->target, (Vec3{0, 200, 0}));
    EXPECT_FLOAT_EQ(spring()->strength, 3.0f);
}

// Page size and item count are the fields set on the component, not values worked out from the
// clip or the grid. With 7 items and a page of 3 the last position is 4, so the steps go 3, 4, 4
// and back to 1; counting the 20 children would give 6 on the second step.
TEST_F(MyScrollViewVerticleTest, PageSizeAndItemCountComeFromTheScene) {
    engine.loadScene([&](Scene& s) {
        region = &s.createObject("ItemsRegion");
        region->transform.localPosition = kStart;
        region->addComponent<ui::ScrollView>().clipSize = {500, 360};
        gridObject = &s.createObject("Items", region);
        gridObject->addComponent<ui::Grid>().cellHeight = kCell;
        for (int i = 0; i < 20; ++i) s.createObject("Item", gridObject);  // not counted
        pager = &gridObject->addComponent<MyScrollViewVerticle>();
        pager->elementsPerPage = 3;
        pager->noOfChild = 7;
        pager->currentScrolledElements = 5;  // start resets it
    });
    engine.runFrames(1);
    EXPECT_EQ(pager->elementsPerPage, 3);
    EXPECT_EQ(pager->currentScrolledElements, 0);
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        pager->NextPage();
        seen.push_back(pager->currentScrolledElements);
    }
    pager->PreviousPage();
    seen.push_back(pager->currentScrolledElements);
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 4, 1}));
    EXPECT_EQ(spring()->target, pageTarget(1));
    pager->resetArrows();  // does nothing
    EXPECT_EQ(pager->currentScrolledElements, 1);
}

TEST_F(MyScrollViewVerticleTest, WithoutAScrollRegionItWarnsWithItsOwnName) {
    build(5, /*withRegion=*/false);
    EXPECT_TRUE(
        engine.log().contains("MyScrollViewVerticle requires ScrollView object in order to work", LogLevel::Warning));
    EXPECT_FALSE(pager->enabled());
}

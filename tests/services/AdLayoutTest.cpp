// The ads' layout on its own: a strip at the bottom edge beside controls that come, pulse and
// go, a pop-up's backdrop over everything, and its owner hiding it meanwhile.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Picture.h"
#include "engine/ui/UiSystem.h"
#include "services/sdk/AdLayout.h"

using engine::SceneObject;
using engine::Vec2;
using services::sdk::AdLayout;

namespace {

struct Layout : ::testing::Test {
    engine::Engine e;
    AdLayout* layout = nullptr;
    SceneObject* ad = nullptr;
    ui::Picture* adArt = nullptr;

    Layout() {
        e.setPlatform(std::make_unique<engine::HeadlessPlatform>(1024, 768));
        layout = &e.get<AdLayout>();
        ad = &e.scene().createObject("Strip");
        adArt = &ad->addComponent<ui::Picture>("");
        adArt->size = {800, 80};
        layout->add(*ad, {.size = {800, 80}, .spots = {{.anchor = {0, -1}}}, .minScale = 0.5f});
        e.runFrames(1);
    }
    SceneObject& control(Vec2 centre, Vec2 size) {
        auto& o = e.scene().createObject("Control");
        o.transform.localPosition = {centre.x, centre.y, 0};
        o.addComponent<ui::Picture>("").size = size;
        o.addComponent<ui::Button>();
        return o;
    }
    ui::Rect placed() { return layout->placedRect(*ad).value_or(ui::Rect{}); }
    bool clearOf(const SceneObject& c) {
        auto r = layout->placedRect(*ad);
        auto key = e.get<ui::UiSystem>().touchBounds(c);
        return !r || !key || !r->overlaps(*key);
    }
};

}  // namespace

TEST_F(Layout, FullSizeAtItsSpotWhenNothingIsInTheWay) {
    EXPECT_EQ(placed(), (ui::Rect{{-400, -384}, {400, -304}}));
    EXPECT_FALSE(layout->givenWay(*ad));
}

// A control at the edge: the strip slides off it and shrinks only as much as it must; a control
// that pulses beside it does not make it move; when the control goes, the strip comes back.
TEST_F(Layout, SlidesAndShrinksOffAControlStaysPutWhileItPulsesAndComesBack) {
    auto& next = control({400, -340}, {200, 120});
    e.runFrames(1);
    EXPECT_TRUE(clearOf(next));
    EXPECT_FLOAT_EQ(placed().width(), 720);  // 0.9 of it fits left of the control, with room to spare
    EXPECT_FALSE(layout->givenWay(*ad));
    const ui::Rect before = placed();
    for (int frame = 0; frame < 30; ++frame) {
        const float s = frame % 2 ? 1.08f : 1.0f;
        next.transform.localScale = {s, s, 1};
        e.runFrames(1);
        EXPECT_EQ(placed(), before) << frame;
        EXPECT_TRUE(clearOf(next)) << frame;
    }
    e.scene().destroy(next);
    e.runFrames(2);
    EXPECT_EQ(placed(), (ui::Rect{{-400, -384}, {400, -304}}));
}

// Where it fits nowhere it gives way: nothing of it is drawn or touched, until there is room.
TEST_F(Layout, GivesWayWhereItCannotFitAndToAPopUpsBackdrop) {
    struct Case {
        const char* what;
        Vec2 centre, size;
    };
    for (const Case& c : {Case{"controls along the whole edge", {0, -340}, {1024, 100}},
                          Case{"a pop-up's backdrop", {0, 0}, {4000, 2400}}}) {
        SCOPED_TRACE(c.what);
        auto& blocker = control(c.centre, c.size);
        e.runFrames(1);
        EXPECT_TRUE(layout->givenWay(*ad));
        EXPECT_FALSE(layout->placedRect(*ad));
        EXPECT_FALSE(adArt->isVisible());
        EXPECT_TRUE(ad->activeSelf());  // its owner's show and hide are its own
        e.scene().destroy(blocker);
        e.runFrames(2);
        EXPECT_FALSE(layout->givenWay(*ad));
        EXPECT_TRUE(adArt->isVisible());
    }
}

TEST_F(Layout, AnAdItsOwnerHidWhileItGaveWayStaysHidden) {
    auto& blocker = control({0, 0}, {4000, 2400});
    e.runFrames(1);
    ASSERT_TRUE(layout->givenWay(*ad));
    ad->setActive(false);
    e.scene().destroy(blocker);
    e.runFrames(2);
    EXPECT_FALSE(ad->activeSelf());
    ad->setActive(true);
    e.runFrames(1);
    EXPECT_TRUE(adArt->isVisible());
    EXPECT_EQ(placed(), (ui::Rect{{-400, -384}, {400, -304}}));
}

// The pointer: the screen <-> UI mapping, hit tests by depth, buttons, drags and press
// notifications.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Collider.h"
#include "engine/ui/DragObject.h"
#include "engine/ui/Picture.h"
#include "engine/ui/ScrollView.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Puts the onPress notification and the bound operations into one list, so a test can check both
// which calls came and in what order. onPress arrives as an override; the operations below are
// reached through the names given in describe.
class Recorder : public engine::Behaviour<Recorder> {
public:
    std::vector<std::string> events;
    void onPress(bool pressed) override { events.push_back(pressed ? "press" : "release"); }
    // Bound without an Arg in these tests, yet it is handed the clicked object: a button object
    // named "7" gives "clicked 7".
    void ItemClicked(SceneObject& item) { events.push_back("clicked " + item.name); }
    void SetPage(int page) { events.push_back("page " + std::to_string(page)); }
    void Play() { events.push_back("play"); }
    void Throw() { throw std::runtime_error("boom"); }
    // These strings are what Button::bind looks up when a click is delivered. "Missing" has no
    // entry here, which the click test relies on to get its warning.
    static void describe(engine::Operations<Recorder>& ops) {
        ops.add("ItemClicked", &Recorder::ItemClicked);
        ops.add("SetPage", &Recorder::SetPage);
        ops.add("Play", &Recorder::Play);
        ops.add("Throw", &Recorder::Throw);
    }
};

class PointerTest : public uitest::UiTest {
protected:
    // Builds a button whose touch shape is its picture: with no collider added, hits are decided
    // by the size centred on the position. A test that needs another shape adds a collider to the
    // returned object.
    SceneObject& makeButton(const std::string& name, Vec2 at, Vec2 size, int depth = 0) {
        auto& o = engine_.scene().createObject(name);
        o.transform.localPosition = {at.x, at.y, 0};
        auto& p = o.addComponent<ui::Picture>("ui/none");
        p.size = size;
        p.depth = depth;
        o.addComponent<ui::Button>();
        return o;
    }
};

// One window size with the UI size it must give, and one point written in both units. The point is
// checked in both directions, so pixel and ui must describe exactly the same place.
struct MappingCase {
    int w, h;
    float uiWidth, uiHeight;
    Vec2 pixel, ui;
};

// 768 units high on 4:3 and wider; narrower, 1024 units wide and taller than 768.
TEST_F(PointerTest, ScreenAndUiUnitsMapBothWays) {
    // UI units have their origin in the middle of the window. At 1920 x 1080 the height decides:
    // 1080 / 768 = 1.40625 pixels per unit, so a pixel 140.625 right of the middle is 100 units.
    // At 768 x 1024 the width decides: 768 / 1024 = 0.75, and the height becomes 1024 / 0.75,
    // about 1365 units.
    const MappingCase cases[] = {
        {1024, 768, 1024, 768, {0, 0}, {-512, -384}},
        {1024, 768, 1024, 768, {512, 384}, {0, 0}},
        {800, 600, 1024, 768, {800, 600}, {512, 384}},
        {1920, 1080, 1920.0f / 1.40625f, 768, {1920, 1080}, {1920.0f / 1.40625f / 2, 384}},
        {1920, 1080, 1920.0f / 1.40625f, 768, {960 + 140.625f, 540}, {100, 0}},
        {2560, 1080, 2560.0f / 1.40625f, 768, {0, 0}, {-2560.0f / 1.40625f / 2, -384}},
        {768, 1024, 1024, 1024.0f / 0.75f, {0, 1024}, {-512, 1024.0f / 0.75f / 2}},
        {768, 1024, 1024, 1024.0f / 0.75f, {384, 512 - 0.75f * 30}, {0, -30}},
        {1080, 1920, 1024, 1920.0f * 1024 / 1080, {1080, 960}, {512, 0}},
    };
    for (const auto& c : cases) {
        // The window size must be set before the queries, as the UI size and both mappings follow
        // from it.
        screen(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_NEAR(uiSystem().width(), c.uiWidth, 1e-3);
        EXPECT_NEAR(uiSystem().height(), c.uiHeight, 1e-3);
        const Vec2 u = uiSystem().screenToUi(c.pixel);
        EXPECT_NEAR(u.x, c.ui.x, 1e-3);
        EXPECT_NEAR(u.y, c.ui.y, 1e-3);
        const Vec2 back = uiSystem().uiToScreen(c.ui);
        EXPECT_NEAR(back.x, c.pixel.x, 1e-3);
        EXPECT_NEAR(back.y, c.pixel.y, 1e-3);
    }
}

TEST_F(PointerTest, TopmostByDepthThenDrawOrder) {
    // The three squares overlap around the origin: low spans x -100 to 100, high -50 to 150, later
    // -150 to 50. At {0, 0} all three are candidates and depth 7 beats 5.
    auto& low = makeButton("low", {0, 0}, {200, 200}, 5);
    auto& high = makeButton("high", {50, 0}, {200, 200}, 7);
    auto& later = makeButton("later", {-50, 0}, {200, 200}, 5);
    EXPECT_EQ(uiSystem().hitTest({0, 0}), &high);
    EXPECT_EQ(uiSystem().hitTest({-120, 0}), &later) << "same depth: the one drawn later";
    // With high out of the way, low and later are both under {0, 0} at depth 5, so the next check
    // rests on draw order alone. No frame is run in between: the hit test sees the change at once.
    high.setActive(false);
    EXPECT_EQ(uiSystem().hitTest({0, 0}), &later);
    EXPECT_EQ(uiSystem().hitTest({500, 300}), nullptr);
    EXPECT_TRUE(uiSystem().takesTouches(low));
    EXPECT_FALSE(uiSystem().takesTouches(high)) << "inactive";

    // A collider is the touch shape; disabled, the object takes no touches (the oven's On button).
    auto& onBtn = makeButton("onBtn", {300, 200}, {100, 100}, 9);
    auto& col = onBtn.addComponent<ui::CircleCollider>(30.0f);
    // The object still has its Button and its 100 x 100 picture. A disabled collider must not make
    // the hit test fall back to the picture's rectangle.
    col.setEnabled(false);
    EXPECT_FALSE(uiSystem().takesTouches(onBtn));
    EXPECT_EQ(uiSystem().hitTest({300, 200}), nullptr);
    col.setEnabled(true);
    EXPECT_EQ(uiSystem().hitTest({300, 200}), &onBtn);
    // The point is 40 right and 40 up from the centre, about 56.6 away and so beyond the radius of
    // 30, while the picture reaches 50 each way.
    EXPECT_EQ(uiSystem().hitTest({340, 240}), nullptr) << "outside the circle, inside the picture";
    const Vec2 centre = uiSystem().screenCentreOf(onBtn);
    EXPECT_FLOAT_EQ(centre.x, 300);
    EXPECT_FLOAT_EQ(centre.y, 200);

    // A plain picture takes no touches and does not block.
    auto& deco = engine_.scene().createObject("deco");
    deco.addComponent<ui::Picture>("ui/none").depth = 100;
    EXPECT_FALSE(uiSystem().takesTouches(deco));
    EXPECT_EQ(uiSystem().hitTest({300, 200}), &onBtn);
}

TEST_F(PointerTest, ClickCallsBindingsWithArgumentsAndTheClickedObject) {
    auto& panel = engine_.scene().createObject("panel");
    auto& rec = panel.addComponent<Recorder>();
    auto& item = makeButton("7", {100, 100}, {80, 80});
    auto& button = *item.getComponent<ui::Button>();
    // The bindings run in the order they were bound. Throw and Missing stand before Play on
    // purpose: the exception is caught and logged, the unknown name gives a warning, and Play must
    // still be called after both.
    button.bind(rec, "ItemClicked")
        .bind(rec, "SetPage", engine::Arg{2})
        .bind(rec, "Throw")
        .bind(rec, "Missing")
        .bind(rec, "Play");

    tap({100, 100});
    EXPECT_EQ(rec.events, (std::vector<std::string>{"clicked 7", "page 2", "play"}));
    EXPECT_TRUE(engine_.log().contains("Recorder.Throw failed: boom", engine::LogLevel::Error));
    EXPECT_TRUE(engine_.log().contains("has no operation \"Missing\"", engine::LogLevel::Warning));

    rec.events.clear();
    // The button covers 60 to 140 on both axes, so the press lands on it and the release at {300,
    // -300} does not. A click needs both on the button.
    down({100, 100});
    up({300, -300});
    EXPECT_TRUE(rec.events.empty()) << "released elsewhere: no click";

    // This is the button's own flag, not the component's setEnabled.
    button.isEnabled = false;
    tap({100, 100});
    EXPECT_TRUE(rec.events.empty()) << "a disabled button takes no click";

    // Copies made by instantiate point their bindings at the copied components.
    button.isEnabled = true;
    auto& copyPanel = engine_.scene().instantiate(panel);
    // Only the item is copied here. Its binding points at rec on the original panel, which is not
    // part of the copied tree, so the copy keeps calling the original even though it now sits
    // under copyPanel.
    auto& copyItem = engine_.scene().instantiate(item, &copyPanel, false);
    ASSERT_EQ(copyItem.getComponent<ui::Button>()->onClick[0].target.get(), &rec) << "outside the copied tree: kept";
    auto& both = engine_.scene().createObject("both");
    auto& bothRec = both.addComponent<Recorder>();
    auto& inner = makeButton("inner", {0, 0}, {10, 10});
    // The parent must be set before instantiate, so that the button and the Recorder it targets
    // lie in the same copied tree.
    inner.setParent(&both);
    inner.getComponent<ui::Button>()->bind(bothRec, "Play");
    auto& copy = engine_.scene().instantiate(both);
    // If the copied binding still pointed at bothRec, a click on the copy would act on the
    // original.
    EXPECT_EQ(copy.find("inner")->getComponent<ui::Button>()->onClick[0].target.get(), copy.getComponent<Recorder>());
}

// A touchpad tap or a quick tap in a slow frame: the press and the release arrive together.
TEST_F(PointerTest, APressAndReleaseInOneFrameCountOnce) {
    auto& panel = engine_.scene().createObject("panel");
    auto& rec = panel.addComponent<Recorder>();
    auto& item = makeButton("7", {100, 100}, {80, 80});
    item.getComponent<ui::Button>()->bind(rec, "ItemClicked");
    // Two recorders keep the paths apart: rec on the panel hears only the bound click, while
    // watcher sits on the button's own object and gets the press notifications.
    auto& watcher = item.addComponent<Recorder>();
    quickTap({100, 100});
    EXPECT_EQ(rec.events, std::vector<std::string>{"clicked 7"});
    EXPECT_EQ(watcher.events, (std::vector<std::string>{"press", "release"}));
    EXPECT_TRUE(uiSystem().pressTaken()) << "through the frame of the release";
    // A further frame with no new input shows that the click is not delivered again and that
    // pressTaken lasts no longer than the frame of the release.
    engine_.runFrames(1);
    EXPECT_EQ(rec.events, std::vector<std::string>{"clicked 7"}) << "once";
    EXPECT_FALSE(uiSystem().pressTaken());

    quickTap({-300, -300});
    EXPECT_FALSE(uiSystem().pressTaken()) << "nothing there to take it";

    auto& bowl = engine_.scene().createObject("bowl");
    bowl.transform.localPosition = {-200, 0, 0};
    // The bowl has no picture, so the collider alone gives the touch shape: x -250 to -150, y -40
    // to 40.
    bowl.addComponent<ui::BoxCollider>(Vec2{100, 80});
    auto& drag = bowl.addComponent<ui::DragObject>();
    auto& dragged = bowl.addComponent<Recorder>();
    quickTap({-200, 0});
    EXPECT_EQ(dragged.events, (std::vector<std::string>{"press", "release"}));
    // A drag that began without seeing its release would leave the bowl stuck to the pointer after
    // the tap.
    EXPECT_FALSE(drag.isDragging()) << "begun and ended";
    EXPECT_EQ(uiSystem().pressedObject(), nullptr);
}

TEST_F(PointerTest, ButtonShowsItsStatePictures) {
    auto& o = makeButton("SoundButton", {0, 0}, {110, 110});
    auto& b = *o.getComponent<ui::Button>();
    auto& pic = *o.getComponent<ui::Picture>();
    b.normalPicture = "ui/button_sound";
    b.hoverPicture = "ui/button_sound_hover";
    b.pressedPicture = "ui/button_sound_pressed";
    b.disabledPicture = "ui/button_sound_off";
    move({300, 300});
    EXPECT_EQ(pic.pictureName, "ui/button_sound");
    move({10, 10});
    EXPECT_EQ(b.state(), ui::ButtonState::Hover);
    engine_.runFrames(1);
    EXPECT_EQ(pic.pictureName, "ui/button_sound_hover");
    down({10, 10});
    EXPECT_EQ(b.state(), ui::ButtonState::Pressed);
    EXPECT_EQ(pic.pictureName, "ui/button_sound_pressed");
    // Released away from the button, so it goes back to the normal picture, not to the hover one.
    up({300, 300});
    engine_.runFrames(1);
    EXPECT_EQ(pic.pictureName, "ui/button_sound");
    b.isEnabled = false;
    engine_.runFrames(1);
    EXPECT_EQ(pic.pictureName, "ui/button_sound_off");
    b.isEnabled = true;
    b.setAllPictures("ui/button_mute");
    // Clearing it after setAllPictures leaves the hover state with no picture of its own. The
    // pointer then rests on the button, so the hover state has to fall back to normalPicture.
    b.hoverPicture.clear();
    move({0, 0});
    engine_.runFrames(1);
    EXPECT_EQ(pic.pictureName, "ui/button_mute") << "a state without a picture shows the normal one";
}

TEST_F(PointerTest, DragFollowsThePointerWithPressNotifications) {
    auto& bowl = engine_.scene().createObject("bowl");
    bowl.transform.localPosition = {-200, 0, 0};
    bowl.addComponent<ui::BoxCollider>(Vec2{100, 80});
    auto& drag = bowl.addComponent<ui::DragObject>();
    auto& rec = bowl.addComponent<Recorder>();

    // The bowl's centre is at {-200, 0}, so it lies 20 left of and 10 below the pointer. That
    // offset is kept to the end: pointer {100, 210} puts the bowl at {80, 200}.
    down({-180, 10});  // grabbed off centre
    EXPECT_EQ(rec.events, std::vector<std::string>{"press"});
    EXPECT_TRUE(drag.isDragging());
    move({0, 110});
    move({100, 210});
    EXPECT_EQ(bowl.transform.localPosition, (Vec3{80, 200, 0})) << "keeps the grab offset";
    EXPECT_EQ(uiSystem().pressedObject(), &bowl);

    // Disabled mid-drag (a pour begins): it stops following, the release is still told.
    bowl.getComponent<ui::BoxCollider>()->setEnabled(false);
    drag.setEnabled(false);
    move({-300, -300});
    EXPECT_EQ(bowl.transform.localPosition, (Vec3{80, 200, 0}));
    up({-300, -300});
    EXPECT_EQ(rec.events, (std::vector<std::string>{"press", "release"}));
    EXPECT_EQ(uiSystem().pressedObject(), nullptr);

    // A dragged child follows in world units whatever its parent's scale.
    auto& parent = engine_.scene().createObject("parent");
    // The parent doubles its children and sits at x 100. Pointer {150, 30} therefore becomes the
    // local position {(150 - 100) / 2, 30 / 2} = {25, 15}. The grab is at the child's exact
    // centre, so no offset enters the numbers.
    parent.transform.localScale = {2, 2, 1};
    parent.transform.localPosition = {100, 0, 0};
    auto& child = engine_.scene().createObject("child", &parent);
    child.addComponent<ui::Picture>("ui/none").size = {20, 20};
    child.addComponent<ui::DragObject>();
    down({100, 0});
    move({150, 30});
    up({150, 30});
    EXPECT_EQ(child.worldPosition(), (Vec3{150, 30, 0}));
    EXPECT_EQ(child.transform.localPosition, (Vec3{25, 15, 0}));
}

TEST_F(PointerTest, ScrollRegionClipsTouches) {
    auto& panel = engine_.scene().createObject("panel");
    auto& view = panel.addComponent<ui::ScrollView>();
    // The window reaches 100 units each way from the panel. The button below spans y -240 to -160,
    // wholly outside it, and takes no touch though it is active.
    view.clipSize = {200, 200};
    auto& inside = makeButton("inside", {0, 0}, {80, 80});
    auto& below = makeButton("below", {0, -200}, {80, 80});
    inside.setParent(&panel);
    below.setParent(&panel);
    EXPECT_EQ(uiSystem().hitTest({0, 0}), &inside);
    EXPECT_EQ(uiSystem().hitTest({0, -200}), nullptr) << "outside the window";
    // Scrolling is two opposite moves: the panel goes up by 200 with its children, and clipOffset
    // goes down by 200 so that the window stays where it was on the screen. Changing only one of
    // them would carry the window along with the content.
    panel.transform.localPosition = {0, 200, 0};
    view.clipOffset = {0, -200};
    EXPECT_EQ(uiSystem().hitTest({0, 0}), &below) << "scrolled into the window";
}

}  // namespace

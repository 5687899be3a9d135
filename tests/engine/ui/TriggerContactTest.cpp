/*
 * Checks the geometry of collider shapes directly, then the enter and exit notifications objects
 * get when their colliders begin and stop touching. The fixture sets a draggable round bowl apart
 * from a box-shaped cup, and a Contacts behaviour on each lists what it is told, by the other
 * object's name. The tests bring the two together by dragging or by setting a position. Contacts
 * are worked out as frames run, so a change to a position, a collider or an active flag shows in
 * the lists only after a frame.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Collider.h"
#include "engine/ui/DragObject.h"
#include "engine/ui/TriggerContacts.h"

namespace {

using engine::SceneObject;
using engine::Vec2;

class Contacts : public engine::Behaviour<Contacts> {
public:
    std::vector<std::string> events;
    void onTriggerEnter(SceneObject& other) override { events.push_back("enter " + other.name); }
    void onTriggerExit(SceneObject& other) override { events.push_back("exit " + other.name); }
};

TEST(ColliderShapes, OverlapAndContain) {
    using K = ui::WorldShape::Kind;
    // The second pair is half the size: the box reaches 50 to each side and 10 up and down. Turned
    // by 90 degrees it reaches 10 sideways and 50 up, enough to meet the circle, whose lowest
    // point is at y 25.
    const ui::WorldShape box{K::Box, {0, 0}, {50, 10}, 0, 0};
    const ui::WorldShape turned{K::Box, {0, 0}, {50, 10}, 90, 0};
    const ui::WorldShape circle{K::Circle, {0, 40}, {}, 0, 15};
    EXPECT_TRUE(ui::contains(box, {45, 5}));
    EXPECT_FALSE(ui::contains(turned, {45, 5})) << "turned upright";
    EXPECT_TRUE(ui::contains(turned, {5, 45}));
    EXPECT_FALSE(ui::overlaps(box, circle));
    EXPECT_TRUE(ui::overlaps(turned, circle));
    EXPECT_TRUE(ui::overlaps(circle, turned));
    // The square around this circle starts at x 46 and y 6 and does cut into the box. Only the
    // distance to the nearest point of the box, its corner, gives the right answer.
    const ui::WorldShape corner{K::Circle, {60, 20}, {}, 0, 14};  // 10 x 10 from the corner: 14.1 away
    EXPECT_FALSE(ui::overlaps(box, corner)) << "near the corner, outside it";
    const ui::WorldShape far{K::Box, {0, 0}, {50, 10}, 45, 0};
    const ui::WorldShape beside{K::Box, {60, -40}, {10, 10}, 0, 0};
    EXPECT_FALSE(ui::overlaps(far, beside)) << "separated along the turned box's axis";
    // Their sides meet at x 50, but the box ends at y -10 and the other begins at -30. One
    // separating axis is enough to rule out an overlap.
    EXPECT_FALSE(ui::overlaps(box, beside)) << "corner to corner, a gap between";
}

class TriggerContactTest : public uitest::UiTest {
protected:
    // These initialisers run after the UiTest base is built, so engine_ is ready for them.
    SceneObject& bowl = engine_.scene().createObject("bowl");
    SceneObject& cup = engine_.scene().createObject("cup1");
    Contacts* bowlEvents = nullptr;
    Contacts* cupEvents = nullptr;
    void SetUp() override {
        bowl.transform.localPosition = {-300, 0, 0};
        bowl.addComponent<ui::CircleCollider>(40.0f);
        bowl.addComponent<ui::DragObject>();
        bowlEvents = &bowl.addComponent<Contacts>();
        cup.transform.localPosition = {200, 0, 0};
        cup.addComponent<ui::BoxCollider>(Vec2{100, 60});
        cupEvents = &cup.addComponent<Contacts>();
    }
};

TEST_F(TriggerContactTest, EnterOnceWhileTouchingThenExit) {
    engine_.runFrames(1);
    EXPECT_TRUE(bowlEvents->events.empty());
    down({-300, 0});
    // The cup's left edge is at x 150. With the bowl at 100 its rim reaches 140 and does not
    // touch; at 180 it does, and at {190, 10} the same contact goes on.
    move({100, 0});
    move({180, 0});
    move({190, 10});
    EXPECT_EQ(bowlEvents->events, std::vector<std::string>{"enter cup1"}) << "once, not every frame";
    EXPECT_EQ(cupEvents->events, std::vector<std::string>{"enter bowl"}) << "both sides are told";
    EXPECT_TRUE(engine_.get<ui::TriggerContacts>().touching(*bowl.getComponent<ui::Collider>(),
                                                            *cup.getComponent<ui::Collider>()));
    move({-100, 0});
    up({-100, 0});
    EXPECT_EQ(bowlEvents->events, (std::vector<std::string>{"enter cup1", "exit cup1"}));
    EXPECT_EQ(cupEvents->events, (std::vector<std::string>{"enter bowl", "exit bowl"}));
}

TEST_F(TriggerContactTest, DisabledHiddenOrOwnChildrenDoNotTouch) {
    // A target switched off on contact (as a pour does) ends the contact and cannot start one again.
    class DisableOnEnter : public engine::Behaviour<DisableOnEnter> {
    public:
        void onTriggerEnter(SceneObject& other) override { other.getComponent<ui::Collider>()->setEnabled(false); }
    };
    bowl.addComponent<DisableOnEnter>();
    bowl.transform.localPosition = {200, 0, 0};
    // Several frames, so that a contact wrongly started again would show up as a second enter.
    engine_.runFrames(3);
    EXPECT_EQ(bowlEvents->events, (std::vector<std::string>{"enter cup1", "exit cup1"}));
    EXPECT_FALSE(cup.getComponent<ui::Collider>()->enabled());

    auto& other = engine_.scene().createObject("cup2");
    other.transform.localPosition = {200, 0, 0};
    other.addComponent<ui::BoxCollider>(Vec2{10, 10});
    other.setActive(false);
    engine_.runFrames(2);
    EXPECT_EQ(bowlEvents->events.size(), 2u) << "an inactive object takes no part";

    auto& child = engine_.scene().createObject("handle", &bowl);
    // The handle has the same centre as the bowl, so the two shapes do overlap; only their being
    // parent and child keeps them from touching.
    child.addComponent<ui::CircleCollider>(10.0f);
    engine_.runFrames(2);
    EXPECT_EQ(bowlEvents->events.size(), 2u) << "an object never touches its own parts";

    other.setActive(true);
    // Shows that cup2 was ignored for being inactive, not for its place. One frame only:
    // DisableOnEnter switches its collider off too, and the exit that follows would become the
    // last event.
    engine_.runFrames(1);
    EXPECT_EQ(bowlEvents->events.back(), "enter cup2");
}

}  // namespace

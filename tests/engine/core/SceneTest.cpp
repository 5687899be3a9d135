/*
 * Builds small object trees in an engine's scene and checks look-up, transforms and copying.
 * Objects hang under a parent or stand at the top, and components are attached to them. The
 * copying tests use an inactive object as a template, instantiate it, and compare the copy's
 * components and references with the template's.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace engine;

namespace {
// Its value shows whether component fields are copied.
struct Marker : Behaviour<Marker> {
    int value = 0;
};
struct Other : Behaviour<Other> {};

// Holds handles both inside and outside its own subtree.
struct Wiring : Behaviour<Wiring> {
    // Instantiating has to treat these differently: a handle to something inside the copied tree
    // moves to the copy's counterpart, and one to something outside stays as it is.
    Ref<SceneObject> inner;
    Ref<SceneObject> outer;
    Ref<Marker> innerMarker;
    std::vector<Ref<SceneObject>> list;
};
}  // namespace

TEST(Scene, FindsByNamePathTagAndType) {
    Engine engine;
    Scene& s = engine.scene();
    auto& root = s.createObject("Canvas");
    auto& panel = s.createObject("Panel", &root);
    auto& button = s.createObject("NextBtn", &panel);
    button.tag = "Button";
    button.addComponent<Marker>();
    auto& hidden = s.createObject("Hidden", &root);
    hidden.addComponent<Marker>();
    hidden.tag = "Button";
    hidden.setActive(false);

    EXPECT_EQ(s.find("NextBtn"), &button);
    EXPECT_EQ(s.find("Hidden"), nullptr);  // look-ups see active objects only
    EXPECT_EQ(s.findPath("Canvas/Panel/NextBtn"), &button);
    // A scene path has to start at a top-level object, and Panel sits under Canvas.
    EXPECT_EQ(s.findPath("Panel/NextBtn"), nullptr);
    EXPECT_EQ(root.find("Hidden"), &hidden);  // relative paths see hidden children
    EXPECT_EQ(s.findAllWithTag("Button").size(), 1u);
    EXPECT_EQ(s.findObjectOfType<Marker>(), button.getComponent<Marker>());
    EXPECT_EQ(s.countComponents<Marker>(), 1u);
    // Passing true also counts the component on the hidden object, so the count goes from 1 to 2.
    EXPECT_EQ(s.countComponents<Marker>(true), 2u);
    EXPECT_EQ(s.countComponents<Other>(), 0u);
}

TEST(Scene, WorldTransformComposesAndReparentingKeepsScreenPosition) {
    Engine engine;
    Scene& s = engine.scene();
    auto& parent = s.createObject("parent");
    parent.transform.localPosition = {100, 50, 0};
    parent.transform.localScale = {2, 2, 1};
    parent.transform.localRotation = 90;
    auto& child = s.createObject("child", &parent);
    child.transform.localPosition = {10, 0, 0};
    // The child's (10, 0) is scaled by 2 to (20, 0), turned by 90 degrees to (0, 20), then moved
    // by (100, 50) to (100, 70).
    Vec3 w = child.worldPosition();
    EXPECT_NEAR(w.x, 100, 1e-4);
    EXPECT_NEAR(w.y, 70, 1e-4);

    auto& other = s.createObject("other");
    other.transform.localPosition = {-20, 0, 0};
    // With true the world placement is kept, so the local one must change: under a parent at (-20,
    // 0) without scale or turn, the local position becomes (120, 70), with scale 2 and rotation
    // 90.
    child.setParent(&other, true);
    Vec3 after = child.worldPosition();
    EXPECT_NEAR(after.x, 100, 1e-4);
    EXPECT_NEAR(after.y, 70, 1e-4);
    EXPECT_NEAR(child.worldScale().x, 2, 1e-5);
    EXPECT_NEAR(child.worldRotation(), 90, 1e-4);
}

TEST(Scene, InstantiateCopiesTheTreeAndRepointsOnlyInnerReferences) {
    Engine engine;
    Scene& s = engine.scene();
    auto& outside = s.createObject("outside");
    auto& tmpl = s.createObject("template");
    auto& part = s.createObject("part", &tmpl);
    auto& marker = part.addComponent<Marker>();
    marker.value = 7;
    auto& wiring = tmpl.addComponent<Wiring>();
    wiring.inner = &part;
    wiring.outer = &outside;
    wiring.innerMarker = &marker;
    // One inner and one outer handle in the same list: each element has to be decided on its own.
    wiring.list = {Ref<SceneObject>(part), Ref<SceneObject>(outside)};
    tmpl.setActive(false);

    SceneObject& copy = s.instantiate(tmpl);
    // The copy takes over the template's inactive state, so a caller has to activate it.
    EXPECT_FALSE(copy.activeSelf());
    auto* copiedWiring = copy.getComponent<Wiring>();
    ASSERT_NE(copiedWiring, nullptr);
    SceneObject* copiedPart = copy.find("part");
    ASSERT_NE(copiedPart, nullptr);
    EXPECT_NE(copiedPart, &part);
    EXPECT_EQ(copiedWiring->inner.get(), copiedPart);
    // Component handles are repointed too, to the matching component on the copied part.
    EXPECT_EQ(copiedWiring->innerMarker.get(), copiedPart->getComponent<Marker>());
    EXPECT_EQ(copiedPart->getComponent<Marker>()->value, 7);
    EXPECT_EQ(copiedWiring->outer.get(), &outside);
    EXPECT_EQ(copiedWiring->list[0].get(), copiedPart);
    EXPECT_EQ(copiedWiring->list[1].get(), &outside);
    // The original is untouched.
    EXPECT_EQ(wiring.inner.get(), &part);
}

TEST(Scene, InstantiatedCopyWakesAndStartsFresh) {
    Engine engine;
    struct Counts : Behaviour<Counts> {
        int awakes = 0, starts = 0;
        void awake() override { ++awakes; }
        void start() override { ++starts; }
    };
    auto& tmpl = engine.scene().createObject("t");
    tmpl.setActive(false);  // a template: never woken itself
    tmpl.addComponent<Counts>();
    auto& copy = engine.scene().instantiate(tmpl);
    auto* c = copy.getComponent<Counts>();
    EXPECT_EQ(c->awakes, 0);
    // Activation calls awake at once, inside setActive, while start waits for the next frame.
    copy.setActive(true);
    EXPECT_EQ(c->awakes, 1);
    EXPECT_EQ(c->starts, 0);
    engine.runFrames(1);
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(tmpl.getComponent<Counts>()->awakes, 0);
}

// Look-ups of components by type give what dynamic_cast gives, for a class and its bases, for a
// second base at an offset inside the component, for none, and for more classes than the
// remembered table has room for, asked again and again.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

struct Shape : Behaviour<Shape> {};
struct Circle : Behaviour<Circle, Shape> {};
struct Square : Behaviour<Square, Shape> {};

// A second base: it lies after the Component part, at an offset.
struct Listener {
    virtual ~Listener() = default;
    int heard = 0;
};
template <int N>
struct Numbered : Behaviour<Numbered<N>>, Listener {
    Numbered() { heard = N; }
};

template <int... N>
void addAll(SceneObject& o, std::integer_sequence<int, N...>) {
    (o.addComponent<Numbered<N>>(), ...);
}

TEST(ComponentCast, GivesWhatDynamicCastGives) {
    Engine engine;
    auto& o = engine.scene().createObject("Shapes");
    auto& circle = o.addComponent<Circle>();
    auto& square = o.addComponent<Square>();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(o.getComponent<Shape>(), &circle);
        EXPECT_EQ(o.getComponent<Square>(), &square);
        EXPECT_EQ(o.getComponents<Shape>(), (std::vector<Shape*>{&circle, &square}));
        EXPECT_EQ(o.getComponent<Listener>(), nullptr);
        EXPECT_EQ(o.getComponent<Numbered<1>>(), nullptr);
    }
}

TEST(ComponentCast, ASecondBaseAtAnOffsetAcrossMoreClassesThanTheTableHolds) {
    Engine engine;
    auto& o = engine.scene().createObject("Many");
    addAll(o, std::make_integer_sequence<int, 100>{});
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::vector<Listener*> listeners = o.getComponents<Listener>();
        ASSERT_EQ(listeners.size(), 100u);
        for (int i = 0; i < 100; ++i) {
            Component* c = o.components()[static_cast<std::size_t>(i)].get();
            EXPECT_EQ(listeners[static_cast<std::size_t>(i)], dynamic_cast<Listener*>(c));
            EXPECT_EQ(listeners[static_cast<std::size_t>(i)]->heard, i);
        }
        EXPECT_EQ(o.getComponent<Numbered<57>>()->heard, 57);
        EXPECT_EQ(o.getComponent<Shape>(), nullptr);
    }
}

}  // namespace

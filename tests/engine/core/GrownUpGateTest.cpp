// The engine's side of the grown-ups' gate: Engine::openURL and Engine::askGrownUp go through
// whatever gate is installed, and the input an overlay blanks comes back for the next frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

class RecordingPlatform : public NullPlatform {
public:
    // URLs in the order the engine handed them over; an empty list means nothing got past the
    // gate.
    std::vector<std::string> opened;
    bool openURL(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
};

// A gate that holds each ask until the test answers it.
struct HeldGate {
    std::vector<GrownUpAsk> asks;
    void install(Engine& engine) {
        // The callback holds a pointer to this HeldGate, so the object has to stay where it is
        // once installed.
        engine.setGrownUpGate([this](GrownUpAsk ask) { asks.push_back(std::move(ask)); });
    }
    // Answers the oldest ask first and needs at least one waiting, as front() on an empty vector
    // is undefined. The ask is moved out and erased before its callback runs, so a callback that
    // asks again can add to the list without disturbing this one.
    void answer(bool passed) {
        GrownUpAsk ask = std::move(asks.front());
        asks.erase(asks.begin());
        // Either callback may be empty, and calling an empty std::function throws, hence the
        // checks.
        if (passed && ask.passed) ask.passed();
        if (!passed && ask.refused) ask.refused();
    }
};

class Asker : public Behaviour<Asker> {
public:
    std::vector<int> calls;
    // Makes Chosen reachable by its name, which is how askGrownUp is given the operation to run.
    static void describe(Operations<Asker>& ops) { ops.add("Chosen", &Asker::Chosen); }
    void Chosen(int value) { calls.push_back(value); }
};

struct GateFixture : ::testing::Test {
    Engine engine;
    RecordingPlatform* platform = nullptr;
    HeldGate gate;
    void SetUp() override {
        auto p = std::make_unique<RecordingPlatform>();
        // The raw pointer is taken before the move, because p is null afterwards and the engine
        // owns the platform from then on.
        platform = p.get();
        engine.setPlatform(std::move(p));
    }
};

}  // namespace

TEST_F(GateFixture, AURLIsOpenedOnlyOnceTheGateIsPassedAndARefusedOneIsLogged) {
    gate.install(engine);
    engine.openURL("market://details?id=com.kiv.a");
    engine.openURL("market://details?id=com.kiv.b");
    EXPECT_TRUE(platform->opened.empty());
    // An ASSERT, because the lines below index the list and answer from its front, which needs
    // both asks to be there.
    ASSERT_EQ(gate.asks.size(), 2u);
    EXPECT_EQ(gate.asks[0].label, "market://details?id=com.kiv.a");

    // Refuses the first URL, the one ending in "a"; the second stays held and must be unaffected.
    gate.answer(false);
    EXPECT_TRUE(platform->opened.empty());
    EXPECT_TRUE(
        engine.log().contains("URL refused (the grown-ups' gate was not passed): market://details?id=com.kiv.a"));
    // Has to come before the second answer, which does log an opened URL.
    EXPECT_FALSE(engine.log().contains("Opened URL"));

    gate.answer(true);
    EXPECT_EQ(platform->opened, std::vector<std::string>{"market://details?id=com.kiv.b"});
    EXPECT_TRUE(engine.log().contains("Opened URL market://details?id=com.kiv.b"));
}

TEST_F(GateFixture, WithNoGateInstalledTheActionRunsAtOnceWithAWarning) {
    bool ran = false;
    engine.askGrownUp("consent", [&] { ran = true; });
    // No frame is run in between, so the action must have run inside askGrownUp itself.
    EXPECT_TRUE(ran);
    EXPECT_TRUE(
        engine.log().contains("No grown-ups' gate is installed: consent goes ahead without asking", LogLevel::Warning));
    engine.openURL("https://example.org/privacy");
    EXPECT_EQ(platform->opened, std::vector<std::string>{"https://example.org/privacy"});
}

TEST_F(GateFixture, AnOperationAskedForRunsOnItsOwnerOnlyWhileTheOwnerLives) {
    gate.install(engine);
    auto& kept = engine.scene().createObject("kept").addComponent<Asker>();
    auto& gone = engine.scene().createObject("gone").addComponent<Asker>();
    engine.askGrownUp("consent", kept, "Chosen", Arg{1});
    engine.askGrownUp("the corner", gone, "Chosen", Arg{2});
    engine.scene().destroy(gone.object());
    // The frame's end is what really removes the object. Both asks are still held at that point,
    // so the second one now has an owner that no longer exists, and the reference gone must not be
    // used again.
    engine.runFrames(1);

    gate.answer(true);
    // The argument stored with the ask, 1, reaches Chosen only now that the gate is passed.
    EXPECT_EQ(kept.calls, std::vector<int>{1});
    gate.answer(true);  // its owner went meanwhile
    EXPECT_TRUE(engine.log().contains("passed for the corner, but what asked for it is gone", LogLevel::Warning));
}

namespace {

// Reads the input the way the game's own components do, after the hooks.
class InputReader : public Behaviour<InputReader> {
public:
    int backKeys = 0, presses = 0;
    void update() override {
        // Counts frames in which the key went down, adding one for true and nothing for false; a
        // key that is merely held adds nothing.
        backKeys += engine().input().keyDown(Key::Back);
        presses += engine().input().mouseButtonDown(0);
    }
};

// An overlay that takes the input while it is up.
struct Overlay : FrameHooks {
    Engine& engine;
    int order;
    bool up = true;
    std::vector<std::string>* trace;
    std::string name;
    Overlay(Engine& e, int o, std::vector<std::string>* t, std::string n)
        : engine(e), order(o), trace(t), name(std::move(n)) {}
    void beforeUpdate() override {
        // Noted before the check of up, so the order test can see every hook run without any input
        // being blanked.
        trace->push_back(name);
        if (up) engine.blankInputForFrame();
    }
    int hookOrder() const override { return order; }
};

}  // namespace

// Hooks are added as ads, gate, pointer, second, and must run as pointer, gate, ads, second. The
// two with order 0 keep the order in which they were added.
TEST(FrameHooksOrder, LowerOrdersRunFirstAndEqualOnesInTheOrderAdded) {
    Engine engine;
    std::vector<std::string> trace;
    Overlay late(engine, 0, &trace, "ads"), overlay(engine, kHookOrderOverlay, &trace, "gate"),
        pointer(engine, kHookOrderPointer, &trace, "pointer"), second(engine, 0, &trace, "second");
    for (Overlay* o : {&late, &overlay, &pointer, &second}) {
        o->up = false;
        engine.addHooks(*o);
    }
    engine.runFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"pointer", "gate", "ads", "second"}));
}

// Feeds one frame's input as a platform does, at the frame's start.
class FeedingPlatform : public NullPlatform {
public:
    std::function<void(Input&)> next;
    void beginFrame(Engine& engine) override {
        if (next) next(engine.input());
        // Cleared after use, so each function feeds one frame and later frames bring no new
        // events.
        next = nullptr;
    }
};

// Both overlays blank the input in the same frame, and the held state must still come back
// afterwards. That would fail if the second blanking kept the already blank input as the one to
// restore.
TEST(BlankedInput, TwoOverlaysTakeTheInputForTheFrameAndTheRealOneComesBack) {
    Engine engine;
    auto feeding = std::make_unique<FeedingPlatform>();
    FeedingPlatform& platform = *feeding;
    engine.setPlatform(std::move(feeding));
    auto& reader = engine.scene().createObject("reader").addComponent<InputReader>();
    std::vector<std::string> trace;
    Overlay gate(engine, kHookOrderOverlay, &trace, "gate"), ads(engine, 0, &trace, "ads");
    engine.addHooks(gate);
    engine.addHooks(ads);

    // Pressed under the overlays: the game sees nothing of it...
    platform.next = [](Input& in) {
        in.pressKey(Key::Back);
        in.pressMouse(0);
    };
    engine.runFrames(1);
    EXPECT_EQ(reader.backKeys, 0);
    EXPECT_EQ(reader.presses, 0);
    // ...and after the frame the real state is back: still held, so not pressed anew.
    EXPECT_TRUE(engine.input().keyHeld(Key::Back));
    EXPECT_TRUE(engine.input().mouseButton(0));
    // With the overlays down the reader sees real input again, but the key has been held since the
    // frame before, so no new press may be counted.
    gate.up = ads.up = false;
    engine.runFrames(1);
    EXPECT_EQ(reader.backKeys, 0);

    // The key is still held from the first frame, so it is released before being pressed; the two
    // together within one frame count as one new press, taking backKeys from 0 to 1.
    platform.next = [](Input& in) {
        in.releaseKey(Key::Back);
        in.pressKey(Key::Back);
    };
    engine.runFrames(1);
    EXPECT_EQ(reader.backKeys, 1);
}

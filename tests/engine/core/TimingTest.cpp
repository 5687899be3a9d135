/*
 * Drives delayed calls, messages and coroutine routines by stepping the engine's clock, with no
 * real waiting. A recording component notes each operation and the game time at which it ran; the
 * tests run frames or seconds and then compare that record. Delayed calls and messages reach
 * operations by registered name, while routines are started from a coroutine and followed through
 * a handle. Game time stands still at time scale 0, and pending work ends with its component.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

class Steps : public Behaviour<Steps> {
public:
    std::vector<std::string> calls;
    std::vector<double> times;
    // Names given to invoke and sendMessage are looked up among these entries, so an operation
    // missing here cannot be reached by name.
    static void describe(Operations<Steps>& ops) {
        ops.add("EnableOnBtn", &Steps::EnableOnBtn);
        ops.add("ShowNextBtn", &Steps::ShowNextBtn);
        ops.add("Pick", &Steps::Pick);
    }
    void EnableOnBtn() { record("EnableOnBtn"); }
    void ShowNextBtn() { record("ShowNextBtn"); }
    void Pick(SceneObject& item) { record("Pick:" + item.name); }
    // The two lists grow together: times[i] is the game time of calls[i].
    void record(std::string what) {
        calls.push_back(std::move(what));
        times.push_back(engine().time().time);
    }

    // Each record marks the point reached after one kind of wait, so the number of entries tells
    // how far the routine has got.
    Routine Sequence() {
        record("begin");
        co_await waitSeconds(1.0f);
        record("after 1s");
        co_await endOfFrame();
        record("end of frame");
        co_await nextFrame();
        record("next frame");
    }
};

// A routine can co_await any object with an isDone() like this one; no engine type is needed.
struct Flag {
    bool done = false;
    bool isDone() const { return done; }
};

}  // namespace

TEST(DelayedCalls, CallTheNamedOperationAfterGameTime) {
    Engine engine;
    auto& steps = engine.scene().createObject("oven").addComponent<Steps>();
    steps.invoke("EnableOnBtn", 4.0f);
    engine.runSeconds(3.9);
    EXPECT_TRUE(steps.calls.empty());
    EXPECT_TRUE(steps.isInvoking("EnableOnBtn"));
    engine.runSeconds(0.2);
    ASSERT_EQ(steps.calls, std::vector<std::string>{"EnableOnBtn"});
    // A call can only happen on a frame, so it may come up to one frame of 1/60 s after the 4 s
    // mark.
    EXPECT_NEAR(steps.times[0], 4.0, 1.0 / 60 + 1e-9);
    EXPECT_FALSE(steps.isInvoking("EnableOnBtn"));
}

TEST(DelayedCalls, StallAtTimeScaleZeroAndEndWithTheirComponent) {
    Engine engine;
    auto& o = engine.scene().createObject("o");
    auto& steps = o.addComponent<Steps>();
    steps.invoke("EnableOnBtn", 0.5f);
    engine.setTimeScale(0);
    // Two seconds of frames pass, but no game time, so the 0.5 s delay is still whole when the
    // scale returns to 1.
    engine.runSeconds(2);
    EXPECT_TRUE(steps.calls.empty());
    engine.setTimeScale(1);
    engine.runSeconds(0.6);
    EXPECT_EQ(steps.calls.size(), 1u);

    steps.invoke("EnableOnBtn", 0.5f);
    engine.scene().destroy(o);
    engine.runSeconds(1);  // no crash, nothing called on a destroyed component
    EXPECT_EQ(engine.delayedCalls().size(), 0u);
}

TEST(DelayedCalls, UnknownOperationIsLoggedNotCrashed) {
    Engine engine;
    auto& steps = engine.scene().createObject("o").addComponent<Steps>();
    steps.invoke("NoSuchStep", 0);
    engine.runFrames(1);
    EXPECT_TRUE(engine.log().contains("NoSuchStep", LogLevel::Error));
}

TEST(Messages, ReachEveryReceiverAndAMissingOneIsNoError) {
    Engine engine;
    auto& panel = engine.scene().createObject("panel");
    auto& a = panel.addComponent<Steps>();
    auto& b = panel.addComponent<Steps>();
    auto& item = engine.scene().createObject("Strawberry");
    EXPECT_TRUE(panel.sendMessage("ShowNextBtn"));
    // The handle sent as the argument arrives in Pick as a reference to the object.
    EXPECT_TRUE(panel.sendMessage("Pick", Ref<SceneObject>(item)));
    EXPECT_EQ(a.calls, (std::vector<std::string>{"ShowNextBtn", "Pick:Strawberry"}));
    EXPECT_EQ(b.calls, a.calls);
    auto& bare = engine.scene().createObject("bare");
    // The false result is how a sender learns that nobody received the message; no warning is
    // logged.
    EXPECT_FALSE(bare.sendMessage("ShowNextBtn"));
    EXPECT_FALSE(engine.log().contains("ShowNextBtn", LogLevel::Warning));
}

TEST(Routines, WaitForGameTimeEndOfFrameAndNextFrame) {
    Engine engine;
    auto& steps = engine.scene().createObject("o").addComponent<Steps>();
    engine.runFrames(1);
    steps.startRoutine(steps.Sequence());
    EXPECT_EQ(steps.calls, std::vector<std::string>{"begin"});  // runs at once to its first wait
    double begun = steps.times[0];
    engine.runSeconds(0.99);
    EXPECT_EQ(steps.calls.size(), 1u);
    // One more frame takes the wait from 0.99 s to about 1.007 s, past its one second.
    engine.runFrames(1);
    ASSERT_EQ(steps.calls.size(), 3u);  // the same frame reaches its end
    EXPECT_NEAR(steps.times[1] - begun, 1.0, 1.0 / 60 + 1e-9);
    EXPECT_EQ(steps.calls[2], "end of frame");
    engine.runFrames(1);
    EXPECT_EQ(steps.calls.back(), "next frame");
}

TEST(Routines, StallAtTimeScaleZeroAndResumeAfter) {
    Engine engine;
    auto& steps = engine.scene().createObject("o").addComponent<Steps>();
    auto handle = steps.startRoutine(steps.Sequence());
    engine.setTimeScale(0);
    engine.runSeconds(5);
    EXPECT_EQ(steps.calls.size(), 1u);
    EXPECT_FALSE(handle.isDone());
    engine.setTimeScale(1);
    // The 0.1 s beyond the one-second wait leaves frames for the end-of-frame and next-frame
    // steps.
    engine.runSeconds(1.1);
    EXPECT_EQ(steps.calls.size(), 4u);
    EXPECT_TRUE(handle.isDone());
}

TEST(Routines, AwaitAnythingPollableAndChildRoutines) {
    Engine engine;
    auto& steps = engine.scene().createObject("o").addComponent<Steps>();
    Flag flag;
    // The captures live in the lambda object, not in the coroutine, so waiter has to outlive the
    // routine it starts.
    auto waiter = [&]() -> Routine {
        co_await flag;
        steps.record("flag");
        co_await steps.Sequence();
        steps.record("child done");
    };
    steps.startRoutine(waiter());
    engine.runFrames(5);
    EXPECT_TRUE(steps.calls.empty());
    flag.done = true;
    // The frame that sees the flag also starts the child routine, which runs on to its own
    // one-second wait.
    engine.runFrames(1);
    EXPECT_EQ(steps.calls, (std::vector<std::string>{"flag", "begin"}));
    engine.runSeconds(1.2);
    EXPECT_EQ(steps.calls.back(), "child done");
}

TEST(Routines, EndWhenTheirObjectIsHiddenOrDestroyed) {
    Engine engine;
    auto& o = engine.scene().createObject("o");
    auto& steps = o.addComponent<Steps>();
    auto handle = steps.startRoutine(steps.Sequence());
    // Hiding ends the routine for good: showing the object again does not resume it, so only
    // "begin" is ever recorded.
    o.setActive(false);
    o.setActive(true);
    engine.runSeconds(2);
    EXPECT_TRUE(handle.isDone());
    EXPECT_EQ(steps.calls.size(), 1u);

    auto again = steps.startRoutine(steps.Sequence());
    engine.scene().destroy(o);
    engine.runSeconds(2);
    // The handle still answers after the destroy, while steps must not be touched any more.
    EXPECT_TRUE(again.isDone());
    EXPECT_EQ(engine.routines().size(), 0u);
}

TEST(Routines, FailureIsLoggedAndEndsOnlyThatRoutine) {
    Engine engine;
    auto& steps = engine.scene().createObject("o").addComponent<Steps>();
    auto failing = []() -> Routine {
        co_await nextFrame();
        // Thrown after the first wait, the exception surfaces while the engine resumes the routine
        // in a frame, not inside startRoutine.
        throw std::runtime_error("broken answer");
    };
    auto handle = steps.startRoutine(failing());
    engine.runFrames(2);
    EXPECT_TRUE(handle.isDone());
    EXPECT_TRUE(engine.log().contains("broken answer", LogLevel::Error));
}

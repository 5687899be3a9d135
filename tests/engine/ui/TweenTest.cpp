/*
 * Checks the easing curves and the tweens that move, turn, scale or fade an object. Some tests
 * call step by hand: it takes a time by reference, uses what it needs, leaves the rest there and
 * returns whether the end was reached. Others let the engine's frames drive the tween on game
 * time, which the time scale slows or stops. A tween that plays once disables itself at its end
 * and calls its listeners by operation name, so the Listener has to register each name it answers
 * to.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ease.h"
#include "engine/ui/ScaleTo.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/Widget.h"

namespace {

using engine::Vec3;
using ui::Ease;
using ui::TweenDef;
using ui::TweenStyle;

class TweenTest : public uitest::UiTest {
protected:
    engine::SceneObject& obj = engine_.scene().createObject("thing");
};

// Records the names of the operations the tweens call when they finish.
class Listener : public engine::Behaviour<Listener> {
public:
    std::vector<std::string> calls;
    void Done() { calls.push_back("Done"); }
    void Arrived() { calls.push_back("Arrived"); }
    void ToBigDone() { calls.push_back("ToBigDone"); }
    // A finishing tween knows its target operation only as a string, from onFinished or
    // "oncomplete", and finds it through these names.
    static void describe(engine::Operations<Listener>& ops) {
        ops.add("Done", &Listener::Done);
        ops.add("Arrived", &Listener::Arrived);
        ops.add("ToBigDone", &Listener::ToBigDone);
    }
};

TEST(Ease, EndsAndShapes) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                   Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InBack, Ease::OutBack,
                   Ease::InOutBack, Ease::OutBounce, Ease::OutElastic, Ease::Spring}) {
        // Curves that overshoot or bounce on the way must still start at 0 and end at 1, or an
        // object would stop beside its target. Input beyond 1 gives the end value.
        EXPECT_NEAR(ui::ease(e, 0), 0, 1e-4) << static_cast<int>(e);
        EXPECT_NEAR(ui::ease(e, 1), 1, 1e-4) << static_cast<int>(e);
        EXPECT_NEAR(ui::ease(e, 2), 1, 1e-4) << "clamped";
    }
    EXPECT_FLOAT_EQ(ui::ease(Ease::Linear, 0.25f), 0.25f);
    // InQuad squares the time: 0.5 gives 0.25. OutQuad is its mirror image: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(ui::ease(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(ui::ease(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_GT(ui::ease(Ease::OutBack, 0.8f), 1.0f) << "overshoots";
    // Letter case does not matter, and an unknown name gives an empty result instead of some
    // default curve, leaving the choice to the caller.
    EXPECT_EQ(ui::easeFromName("linear"), Ease::Linear);
    EXPECT_EQ(ui::easeFromName("easeInOutQuad"), Ease::InOutQuad);
    EXPECT_EQ(ui::easeFromName("EASEOUTBACK"), Ease::OutBack);
    EXPECT_EQ(ui::easeFromName("wobble"), std::nullopt);
}

TEST_F(TweenTest, StepConsumesTimeAndHandsOnTheRest) {
    auto& t = obj.addComponent<ui::TweenScale>(TweenDef{.duration = 1.0f, .delay = 0.5f, .enabled = false},
                                               Vec3{1, 1, 1}, Vec3{2, 2, 2});
    // Half of the 0.5 delay. The time is used up by waiting, so nothing remains for the caller and
    // the scale has not begun to change.
    float dt = 0.25f;
    EXPECT_FALSE(t.step(dt));
    EXPECT_FLOAT_EQ(dt, 0);
    EXPECT_TRUE(t.isDelaying());
    dt = 0.75f;  // 0.25 of delay left, then half the way
    EXPECT_FALSE(t.step(dt));
    EXPECT_FLOAT_EQ(obj.transform.localScale.x, 1.5f);
    // Half of the one-second play is left, so 0.5 of this is used and 0.3 handed back.
    dt = 0.8f;
    EXPECT_TRUE(t.step(dt)) << "reaches its end";
    EXPECT_NEAR(dt, 0.3f, 1e-5) << "the time beyond the end is left over";
    EXPECT_FLOAT_EQ(obj.transform.localScale.x, 2.0f);
}

TEST_F(TweenTest, LoopAndPingPongKeepTheRemainderAtTheEdges) {
    auto& loop = obj.addComponent<ui::TweenRotation>(
        TweenDef{.duration = 1.0f, .style = TweenStyle::Loop, .enabled = false}, 0.0f, 100.0f);
    // Two whole rounds and a quarter of a third: 0.25 of 100 degrees is 25. A loop has no end, so
    // step returns false and uses all the time.
    float dt = 2.25f;
    EXPECT_FALSE(loop.step(dt));
    EXPECT_FLOAT_EQ(dt, 0);
    EXPECT_NEAR(obj.transform.localRotation, 25.0f, 1e-3);

    auto& other = engine_.scene().createObject("other");
    auto& pp = other.addComponent<ui::TweenRotation>(
        TweenDef{.duration = 1.0f, .style = TweenStyle::PingPong, .enabled = false}, 0.0f, 100.0f);
    // One second reaches 100 and the remaining 0.25 goes back to 75. The next full second uses
    // 0.75 to return to 0 and 0.25 to climb to 25, so no time is lost at either turn.
    dt = 1.25f;
    pp.step(dt);
    EXPECT_NEAR(other.transform.localRotation, 75.0f, 1e-3) << "turned round at the end";
    EXPECT_FALSE(pp.isForward());
    dt = 1.0f;
    pp.step(dt);
    EXPECT_NEAR(other.transform.localRotation, 25.0f, 1e-3) << "turned round at the start";
}

TEST_F(TweenTest, PlaysOnEnableOnGameTimeAndDisablesItselfAtTheEnd) {
    auto& listener = obj.addComponent<Listener>();
    // The definition does not switch the tween off, so it starts to play without a PlayForward.
    auto& t = obj.addComponent<ui::TweenPosition>(TweenDef{.duration = 0.5f}, Vec3{0, 0, 0}, Vec3{100, 0, 0});
    t.onFinished.push_back({&listener, "Done"});
    engine_.runSeconds(0.25);
    EXPECT_NEAR(obj.transform.localPosition.x, 50, 1.0);
    engine_.setTimeScale(0);
    engine_.runSeconds(1.0);
    EXPECT_NEAR(obj.transform.localPosition.x, 50, 1.0) << "time scale 0 stops tweens";
    EXPECT_TRUE(t.enabled());
    engine_.setTimeScale(1);
    // The tween goes on from the middle, with 0.25 seconds still to play, so half a second is
    // enough to finish it.
    engine_.runSeconds(0.5);
    EXPECT_FLOAT_EQ(obj.transform.localPosition.x, 100);
    EXPECT_FALSE(t.enabled());
    EXPECT_EQ(listener.calls, std::vector<std::string>{"Done"}) << "once";
}

TEST_F(TweenTest, ForwardReverseAndResetToBeginning) {
    auto& t = obj.addComponent<ui::TweenPosition>(TweenDef{.duration = 1.0f, .enabled = false}, Vec3{0, 0, 0},
                                                  Vec3{0, 100, 0});
    t.PlayForward();
    engine_.runSeconds(1.5);
    EXPECT_FLOAT_EQ(obj.transform.localPosition.y, 100);
    // Playing forward from the end must neither jump back to `from` nor stay enabled: within two
    // frames the tween has switched itself off again.
    t.PlayForward();
    engine_.runFrames(2);
    EXPECT_FLOAT_EQ(obj.transform.localPosition.y, 100) << "forward at the end stays at the end";
    EXPECT_FALSE(t.enabled());

    t.PlayReverse();
    engine_.runSeconds(0.5);
    EXPECT_NEAR(obj.transform.localPosition.y, 50, 2) << "reverse plays from where it stands";
    // A change of direction keeps the progress: half a second back from 100 gives 50, and a
    // quarter forward again gives 75.
    t.PlayForward();
    engine_.runSeconds(0.25);
    EXPECT_NEAR(obj.transform.localPosition.y, 75, 2);

    t.ResetToBeginning();
    EXPECT_FLOAT_EQ(obj.transform.localPosition.y, 0) << "reset applies the start at once";
    EXPECT_TRUE(t.enabled()) << "reset leaves it playing";
    // ResetToBeginning goes by the current direction, so the direction has to be set first. No
    // frame runs in between; the position is applied inside the call.
    t.PlayReverse();
    t.ResetToBeginning();
    EXPECT_FLOAT_EQ(obj.transform.localPosition.y, 100) << "the beginning of a reverse play is `to`";
}

TEST_F(TweenTest, DelayIsReadWhenItFirstRunsAndAgainAfterReset) {
    auto& t = obj.addComponent<ui::TweenScale>(TweenDef{.duration = 0.5f, .delay = 2.0f, .enabled = false},
                                               Vec3{1, 1, 1}, Vec3{0, 0, 0});
    // The definition's 2.0 is not fixed at creation. If it were, the scale would still be 1 after
    // the quarter second below.
    t.delay = 0;  // the oven's window: delay cleared just before playing
    t.PlayForward();
    engine_.runSeconds(0.25);
    EXPECT_NEAR(obj.transform.localScale.x, 0.5f, 0.05f) << "starts at once";

    t.delay = 1.0f;
    t.PlayForward();
    // The tween was already halfway, past its delay, so PlayForward alone would carry on from
    // there. The reset is what makes the new delay count.
    t.ResetToBeginning();
    engine_.runSeconds(0.9);
    EXPECT_FLOAT_EQ(obj.transform.localScale.x, 1.0f) << "waits the delay again after a reset";
    // 0.9 + 0.35 = 1.25 seconds in all: one second of delay, then a quarter of the half-second
    // play halves the scale.
    engine_.runSeconds(0.35);
    EXPECT_NEAR(obj.transform.localScale.x, 0.5f, 0.05f);
}

TEST_F(TweenTest, ZeroDurationJumpsToTheEnd) {
    auto& listener = obj.addComponent<Listener>();
    auto& t = obj.addComponent<ui::TweenAlpha>(TweenDef{.duration = 0.0f, .enabled = false}, 1.0f, 0.0f);
    auto& w = obj.addComponent<ui::Widget>();
    t.onFinished.push_back({&listener, "Done"});
    float dt = 0.016f;
    // With no length there is nothing to divide the time by, so the end value is applied directly
    // and the whole step is left for the caller.
    EXPECT_TRUE(t.step(dt));
    EXPECT_FLOAT_EQ(dt, 0.016f) << "consumes no time";
    EXPECT_FLOAT_EQ(w.alpha, 0.0f);

    t.PlayForward();
    t.ResetToBeginning();
    engine_.runFrames(1);
    EXPECT_FALSE(t.enabled());
    // One call in all, for the step made by hand and this enabled run together.
    EXPECT_EQ(listener.calls.size(), 1u);

    auto& loop =
        obj.addComponent<ui::TweenRotation>(TweenDef{.duration = 0.0f, .style = TweenStyle::Loop}, 0.0f, 30.0f);
    engine_.runFrames(3);
    EXPECT_FLOAT_EQ(obj.transform.localRotation, 30.0f) << "a looping tween of no length holds its end";
    EXPECT_TRUE(loop.enabled());
}

TEST_F(TweenTest, SeveralOfOneKindInListOrder) {
    auto& first = obj.addComponent<ui::TweenPosition>(TweenDef{.enabled = false}, Vec3{}, Vec3{1, 0, 0});
    auto& second =
        obj.addComponent<ui::TweenPosition>(TweenDef{.duration = 0.5f, .enabled = false}, Vec3{}, Vec3{0, 200, 0});
    auto& third = obj.addComponent<ui::TweenPosition>(TweenDef{.enabled = false}, Vec3{}, Vec3{3, 0, 0});
    auto list = obj.getComponents<ui::TweenPosition>();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], &first);
    EXPECT_EQ(list[1], &second);
    EXPECT_EQ(list[2], &third);

    // The glide of an ingredient: start at the drop point, enable the second tween.
    obj.transform.localPosition = {40, 40, 0};
    // `from` is replaced before the tween is enabled, so it starts at the object's present place
    // and not at the {0, 0, 0} it was made with. The first and third tween stay disabled, or they
    // would write the same position.
    list[1]->from = obj.transform.localPosition;
    list[1]->setEnabled(true);
    engine_.runSeconds(0.6);
    EXPECT_EQ(obj.transform.localPosition, (Vec3{0, 200, 0}));
    EXPECT_FALSE(first.enabled());
    EXPECT_FALSE(third.enabled());
}

TEST_F(TweenTest, BeginMovesFromHereToATargetWithTheFirstPositionTween) {
    // Begin has to take over this tween and put aside its old settings. With the delay of 1.0 the
    // object would not have moved after 0.25 seconds, and with PingPong it would turn back instead
    // of resting at the target.
    auto& own = obj.addComponent<ui::TweenPosition>(
        TweenDef{.duration = 3.0f, .delay = 1.0f, .style = TweenStyle::PingPong, .enabled = false}, Vec3{},
        Vec3{9, 9, 0});
    auto& numbered = obj.addComponent<ui::TweenPosition>(TweenDef{.enabled = false}, Vec3{}, Vec3{5, 5, 0});
    obj.transform.localPosition = {100, 50, 0};
    auto& t = ui::TweenPosition::Begin(obj, 0.5f, Vec3{0, -50, 0});
    EXPECT_EQ(&t, &own);
    engine_.runSeconds(0.25);
    // Halfway through: x goes from 100 to 0 and y from 50 to -50, so they pass 50 and 0.
    EXPECT_NEAR(obj.transform.localPosition.x, 50, 1.5);
    EXPECT_NEAR(obj.transform.localPosition.y, 0, 1.5);
    engine_.runSeconds(0.5);
    EXPECT_EQ(obj.transform.localPosition, (Vec3{0, -50, 0}));
    EXPECT_FALSE(numbered.enabled());

    auto& bare = engine_.scene().createObject("bare");
    bare.transform.localPosition = {7, 7, 0};
    // This object has no position tween, so Begin adds one. With no duration the target is set
    // inside the call, without waiting for a frame, and the new tween is left disabled.
    ui::TweenPosition::Begin(bare, 0.0f, Vec3{1, 2, 0});
    EXPECT_EQ(bare.transform.localPosition, (Vec3{1, 2, 0})) << "zero duration: there at once";
    ASSERT_NE(bare.getComponent<ui::TweenPosition>(), nullptr);
    EXPECT_FALSE(bare.getComponent<ui::TweenPosition>()->enabled());
}

TEST_F(TweenTest, ScaleToThenCallANamedOperation) {
    auto& listener = obj.addComponent<Listener>();
    ui::TweenArgs ht{{"scale", Vec3{0.9f, 0.9f, 0.9f}},
                     {"time", 0.5f},
                     {"oncomplete", std::string("ToBigDone")},
                     {"easetype", std::string("linear")}};
    ui::ScaleTo::start(obj, ht);
    engine_.runSeconds(0.25);
    EXPECT_NEAR(obj.transform.localScale.x, 0.95f, 0.005f);
    EXPECT_TRUE(listener.calls.empty());
    engine_.setTimeScale(0);
    engine_.runSeconds(2);
    EXPECT_TRUE(listener.calls.empty()) << "runs on game time";
    engine_.setTimeScale(1);
    engine_.runSeconds(0.3);
    EXPECT_EQ(obj.transform.localScale, (Vec3{0.9f, 0.9f, 0.9f}));
    EXPECT_EQ(listener.calls, std::vector<std::string>{"ToBigDone"});
    engine_.runSeconds(1);
    EXPECT_EQ(listener.calls.size(), 1u) << "called once";

    // A new request replaces the running one, from the scale there is now.
    ui::ScaleTo::start(obj, {{"scale", 2.0f}, {"time", 1.0f}, {"easetype", Ease::Linear}});
    engine_.runSeconds(0.5);
    // The first request is still halfway to 2.0. If it were left running, it would go on pulling
    // the scale away from 1.
    ui::ScaleTo::start(obj, {{"scale", 1.0f}, {"time", 0.0f}, {"oncomplete", std::string("Arrived")}});
    engine_.runFrames(1);
    EXPECT_EQ(obj.transform.localScale, (Vec3{1, 1, 1}));
    EXPECT_EQ(listener.calls.back(), "Arrived");
    // Three requests have been made, and one component serves them all.
    EXPECT_EQ(obj.getComponents<ui::ScaleTo>().size(), 1u);

    // A request without a target scale cannot be carried out, so it is answered with a warning in
    // the log.
    ui::ScaleTo::start(obj, {{"time", 1.0f}});
    EXPECT_TRUE(engine_.log().contains("has no \"scale\"", engine::LogLevel::Warning));
}

}  // namespace

// Every kind of tween takes its settings from one definition and answers the same operations.
TEST_F(TweenTest, EveryKindTakesItsDefinitionAndAnswersTheSameOperations) {
    const TweenDef def{
        .duration = 2.0f, .delay = 0.5f, .ease = Ease::OutBack, .style = TweenStyle::PingPong, .enabled = false};
    // Takes the base class, so the same fields and named operations are tried on each kind of
    // tween passed in. The type name in the trace tells which of them failed.
    const auto check = [&](ui::Tween& tween) {
        SCOPED_TRACE(tween.typeName());
        EXPECT_EQ(tween.duration, 2.0f);
        EXPECT_EQ(tween.delay, 0.5f);
        EXPECT_EQ(tween.ease, Ease::OutBack);
        EXPECT_EQ(tween.style, TweenStyle::PingPong);
        EXPECT_FALSE(tween.enabled());
        // call returns true when the tween knows the name. The definition left the tween disabled,
        // so this also shows that PlayForward enables it.
        EXPECT_TRUE(tween.call("PlayForward"));
        EXPECT_TRUE(tween.enabled());
        EXPECT_TRUE(tween.call("Toggle"));
        EXPECT_FALSE(tween.isForward());
        // Turns the tween forward again after Toggle, so that PlayReverse has a direction to
        // change.
        EXPECT_TRUE(tween.call("PlayForward"));
        EXPECT_TRUE(tween.call("PlayReverse"));
        EXPECT_FALSE(tween.isForward());
        EXPECT_TRUE(tween.call("ResetToBeginning"));
        // The reset brings back the full delay of 0.5, and no frame is run to use any of it up.
        EXPECT_TRUE(tween.isDelaying());
    };
    // All four share one object. No frame runs in this test, so they do not play against each
    // other.
    check(obj.addComponent<ui::TweenPosition>(def, Vec3{}, Vec3{1, 2, 3}));
    check(obj.addComponent<ui::TweenScale>(def, Vec3{1, 1, 1}, Vec3{2, 2, 2}));
    check(obj.addComponent<ui::TweenRotation>(def, 0.0f, 90.0f));
    check(obj.addComponent<ui::TweenAlpha>(def, 1.0f, 0.0f));
}

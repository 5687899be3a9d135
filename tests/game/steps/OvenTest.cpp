/*
 * Plays the oven screen in a headless engine and checks when its two power buttons accept touches,
 * what pressing them changes, and what the clock reads meanwhile. The fixture assembles the panel
 * by hand and notes when it started. Timings for On count from that moment, those for Off from the
 * frame in which On was pressed, so each test must press On before it can examine Off. Presses
 * mostly go through the simulated pointer, which costs frames of game time. The last test needs no
 * scene and checks only how seconds are turned into text.
 */
#include "StepsFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Collider.h"
#include "engine/ui/Label.h"
#include "engine/ui/Picture.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UntouchableLook.h"
#include "game/steps/Oven.h"
#include "game/steps/OvenClock.h"

using namespace steps_test;
using game::Oven;
using ui::TweenDef;

namespace {

struct OvenFixture : StepsFixture {
    Oven* panel = nullptr;
    SceneObject *on = nullptr, *off = nullptr, *window = nullptr;
    // Game time from which the four-second wait of On is measured; valid once SetUp has finished.
    double started = 0;

    // Binds the click to a handler of `panel` by name, so `panel` must be set before this is
    // called. The button starts with its collider and its pulse switched off, so a test that finds
    // either one on knows it was switched on during play.
    SceneObject& powerButton(engine::Scene& s, SceneObject& parent, const char* name, const char* handler) {
        auto& b = pictureObject(s, &parent, name, {150, 150}, {330, 40, 0}, 30);
        auto& hit = b.addComponent<ui::CircleCollider>(88.0f);
        hit.isTrigger = false;
        hit.setEnabled(false);
        b.addComponent<ui::UntouchableLook>();
        b.addComponent<ui::Button>().bind(*panel, handler);
        b.addComponent<ui::TweenScale>(TweenDef{.duration = 0.5f, .style = ui::TweenStyle::PingPong, .enabled = false},
                                       Vec3::one(), Vec3{1.15f, 1.15f, 1});
        return b;
    }

    void SetUp() override {
        load([&](engine::Scene& s) {
            auto& p = s.createObject("OvenPanel");
            panel = &p.addComponent<Oven>();
            on = &powerButton(s, p, "OnBtn", "OnBtnClicked");
            off = &powerButton(s, p, "OffBtn", "OffBtnClicked");
            off->setActive(false);
            window = &pictureObject(s, &p, "Window", {340, 200}, {-110, 100, 0}, 10);
            // The window opens by growing from height 0 to 1, done about 1.1 s after the start
            // (0.5 s delay plus 0.6 s), well before On can be pressed.
            window->addComponent<ui::TweenScale>(TweenDef{.duration = 0.6f, .delay = 0.5f}, Vec3{1, 0, 1}, Vec3::one());
            panel->onBtn = on;
            panel->offBtn = off;
            panel->window = window;
            panel->bakedTray = &s.createObject("BakedTray", &p);
            panel->nextBtn = &s.createObject("NextBtn", &p);
            panel->particles = &s.createObject("Particles", &p);
            auto& clock = s.createObject("Clock", &p);
            clock.addComponent<ui::Label>();
            clock.addComponent<game::OvenClock>();
            panel->clock = &clock;
            // A child of Off, so it can be seen only while Off itself is active; the tests read
            // its own flag.
            panel->offPointer = &s.createObject("OffPointer", off);
            for (auto* o :
                 {panel->bakedTray.get(), panel->nextBtn.get(), panel->particles.get(), panel->offPointer.get()})
                o->setActive(false);
        });
        // load has already run one frame, so the clock is one frame past the start and that frame
        // is taken off again.
        started = now() - engine.time().deltaTime;  // the panel started in the first frame
    }

    bool pressable(SceneObject& b) { return engine.get<ui::UiSystem>().takesTouches(b); }
    // Drawn as switched off: greyed and a little see-through.
    bool looksOff(SceneObject& b) {
        // Both signs are required: a button that is only faded, or only tinted, does not count as
        // off.
        const auto* p = b.getComponent<ui::Picture>();
        return p->alpha < 1.0f && p->tint.r < 0.9f;
    }
    std::string clockReads() { return panel->clock->getComponent<ui::Label>()->text; }
    ui::TweenScale& pulse(SceneObject& b) { return *b.getComponent<ui::TweenScale>(); }
};

}  // namespace

TEST_F(OvenFixture, OnTakesNoTouchBeforeFourSecondsThenBakesWithTheOvenSound) {
    // The 0.1 s left before the limit is about six frames, room for the tap to play out while On
    // is still closed.
    runUntil(started + 3.9);
    tap(*on);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
    EXPECT_EQ(plays("click"), 0u);
    EXPECT_FALSE(pulse(*on).enabled());

    // 0.02 s is slightly more than one frame of 1/60 s, so a frame at or past the four-second mark
    // has run.
    runUntil(started + 4.0 + 0.02);
    EXPECT_TRUE(pressable(*on));
    EXPECT_TRUE(pulse(*on).enabled());
    tap(*on);
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    EXPECT_TRUE(panel->bakedTray->activeSelf());
    // Compares the whole list, so it also proves that the early tap made no sound and that the
    // click comes before the oven.
    EXPECT_EQ(audio->played(), (std::vector<std::string>{"click", "oven"}));
}

TEST_F(OvenFixture, OffIsShownButUntouchableForFiveSecondsAfterOn) {
    runUntil(started + 4.1);
    tap(*on);
    const double pressedOn = now() - 1.0 / 60;  // the click ran on the release frame
    runUntil(pressedOn + 4.9);
    EXPECT_TRUE(off->activeSelf());
    EXPECT_FALSE(pressable(*off));
    // This tap must leave no trace; the Next button staying hidden shows that the handler did not
    // run.
    tap(*off);
    EXPECT_FALSE(panel->nextBtn->activeSelf());

    runUntil(pressedOn + 5.0 + 0.05);
    EXPECT_TRUE(pressable(*off));
    EXPECT_TRUE(pulse(*off).enabled());
    tap(*off);
    EXPECT_TRUE(panel->nextBtn->activeSelf());
    EXPECT_TRUE(panel->particles->activeSelf());
}

TEST_F(OvenFixture, OffStopsItsPulseAtScaleOneAndTheWindowPlaysBackAtOnce) {
    runUntil(started + 4.1);
    tap(*on);
    // Off opens about 5 s after the press, so after both waits its pulse is roughly 0.3 s into the
    // 0.5 s swell towards 1.15.
    runFor(5.1);
    runFor(0.2);  // mid-pulse: the button is larger than normal
    // Without a visibly enlarged button and a fully open window, the checks after the press would
    // pass without proving anything.
    ASSERT_GT(off->transform.localScale.x, 1.01f);
    ASSERT_NEAR(window->transform.localScale.y, 1, 1e-4);
    // A delay set on the window's tween is not waited for.
    window->getComponent<ui::TweenScale>()->delay = 3;
    // Called directly instead of tapped, because a tap runs frames and the scale has to be checked
    // before another frame passes.
    panel->OffBtnClicked();
    EXPECT_EQ(off->transform.localScale, Vec3::one());
    EXPECT_FALSE(pulse(*off).enabled());
    EXPECT_FALSE(pressable(*off));
    EXPECT_TRUE(off->activeSelf());  // it stays in view
    // Three frames are 0.05 s: enough to show a pulse that still writes the scale, and far less
    // than the 3 s delay, so a shrinking window cannot have waited for it.
    engine.runFrames(3);
    EXPECT_EQ(off->transform.localScale, Vec3::one());
    EXPECT_LT(window->transform.localScale.y, 0.99f);
    EXPECT_FALSE(window->getComponent<ui::TweenScale>()->isForward());
}

// What the child sees at each state: On greyed until it takes touches, then in colour and
// pulsing; the clock counting the baking; Off greyed until pressable, then pointed at, and
// greyed again once pressed.
TEST_F(OvenFixture, TheButtonsLookOffUntilPressableTheClockCountsAndThePointerShowsOff) {
    engine.runFrames(1);
    EXPECT_TRUE(looksOff(*on));
    EXPECT_EQ(clockReads(), "0:00");
    runUntil(started + 4.02);
    EXPECT_FALSE(looksOff(*on));
    EXPECT_TRUE(pulse(*on).enabled());

    tap(*on);
    const double pressedOn = now() - 1.0 / 60;
    engine.runFrames(1);
    EXPECT_TRUE(looksOff(*off));
    EXPECT_FALSE(panel->offPointer->activeSelf());
    EXPECT_EQ(clockReads(), "0:05");
    // Samples sit half a second away from each change of the clock, so a frame of lag cannot alter
    // them. At 1.5 s, 3.5 s remain and round up to 0:04.
    const struct {
        double at;
        const char* reads;
    } readings[] = {{0.5, "0:05"}, {1.5, "0:04"}, {2.5, "0:03"}, {3.5, "0:02"}, {4.5, "0:01"}, {5.1, "0:00"}};
    for (const auto& r : readings) {
        SCOPED_TRACE(r.at);
        runUntil(pressedOn + r.at);
        EXPECT_EQ(clockReads(), r.reads);
        // True for the last sample alone, 5.1 s, when Off has become pressable.
        EXPECT_EQ(panel->offPointer->activeSelf(), r.at > 5.0);
    }
    EXPECT_FALSE(looksOff(*off));

    tap(*off);
    engine.runFrames(1);
    EXPECT_TRUE(looksOff(*off));  // switched off: no longer the red of a live button
    EXPECT_FALSE(panel->offPointer->activeSelf());
    EXPECT_EQ(clockReads(), "0:00");
}

// Negative time reads as zero, and rounding happens before the split into minutes: 59.5 becomes 60
// and so 1:00, not 0:60.
TEST(OvenClockReading, WholeSecondsRoundedUp) {
    const struct {
        float seconds;
        const char* reads;
    } cases[] = {{0, "0:00"},    {-1, "0:00"},    {0.01f, "0:01"}, {1, "0:01"},
                 {4.2f, "0:05"}, {59.5f, "1:00"}, {75, "1:15"}};
    for (const auto& c : cases) EXPECT_EQ(game::OvenClock::reading(c.seconds), c.reads) << c.seconds;
}

/*
 * Plays the pouring screen, where a bowl is dragged to six cups in turn, and checks the timing and
 * the order of each pour. A contact with the right cup starts a fixed sequence of glide, tilt,
 * pour and return, and the next cup's turn comes only when the bowl is back. The tests take the
 * moment of contact as time zero and look just before and just after each expected change. One
 * builder assembles the screen both for the pouring fixture and for the last test, which reaches
 * it through the navigation stack and leaves it with the back key.
 */
#include <array>
#include <string>

#include "StepsFixture.h"
#include "engine/ui/Collider.h"
#include "engine/ui/DragObject.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/TweenScale.h"
#include "game/shell/GameNavigationController.h"
#include "game/steps/Flavors.h"
#include "game/steps/Pouring.h"
#include "game/steps/PouringController.h"

using namespace steps_test;
using game::Pouring;
using game::PouringController;
using ui::TweenDef;

namespace {

constexpr Vec3 kRest{330, 150, 0};
constexpr float kGlide = 0.6f, kTilt = 0.5f;
// Centre of cup k, counted from 0: x runs from -430 for the first to 220 for the sixth, in steps
// of 130.
Vec3 cupAt(int k) { return {-430.0f + 130.0f * static_cast<float>(k), -90, 0}; }

// Counts the completion messages the panel receives.
class MessageCounter : public engine::Behaviour<MessageCounter> {
public:
    // Registers Count under the name of the completion message. It sits on the same object as the
    // real panel, so one message both reaches the panel and is counted here.
    static void describe(engine::Operations<MessageCounter>& ops) { ops.add("ShowNextBtn", &MessageCounter::Count); }
    void Count() { ++count; }
    int count = 0;
};

// Builds the pouring screen under `parent`: six cups, the bowl with its glide, tilt and
// mixture, the hint arrow, and the Next button and celebration of the panel.
Pouring& buildPouring(engine::Scene& s, SceneObject& p) {
    auto& panel = p.addComponent<Pouring>();
    std::vector<engine::Ref<SceneObject>> cups, fills;
    for (int k = 0; k < 6; ++k) {
        auto& cup = pictureObject(s, &p, "Cup" + std::to_string(k + 1), {119, 105}, cupAt(k), 10);
        // Not touchable: the circle is there for contact with the bowl, not for presses by the
        // finger.
        cup.addComponent<ui::CircleCollider>(55.0f).touchable = false;
        auto& fill = pictureObject(s, &cup, "Filled", {119, 105}, {}, 11);
        // Starts invisible; the tests read this alpha to tell whether a cup has been filled.
        fill.getComponent<ui::Picture>()->alpha = 0;
        fill.addComponent<ui::TweenScale>(TweenDef{.duration = 0.4f, .enabled = false}, Vec3{1, 0.85f, 1}, Vec3::one());
        // Both lists grow together, so entry k of each belongs to the same cup.
        cups.emplace_back(&cup);
        fills.emplace_back(&fill);
    }
    auto& effect = s.createObject("PourEffect", &p);
    ui::ParticleDef def = ui::ParticleDef::batterStream();
    // Emission ends shortly before the five-second pour does, and the effect then removes itself.
    // This object stays inactive as a pattern; the running effects are copies that appear under
    // the bowl.
    def.emitDuration = 4.8f;
    def.destroyWhenDone = true;
    effect.addComponent<ui::ParticleEmitter>(def);
    effect.setActive(false);

    auto& arrow = pictureObject(s, &p, "Arrow", {110, 134}, cupAt(0) + Vec3{0, 130, 0}, 40);
    arrow.addComponent<ui::TweenRotation>(TweenDef{.duration = 0.9f, .style = ui::TweenStyle::PingPong}, -6.0f, 6.0f);
    // One bobbing tween per cup, added in cup order and moving between 130 and 95 above it. Only
    // the first is enabled, so the arrow begins at cup 0; enabling several would have them compete
    // for one position.
    for (int k = 0; k < 6; ++k)
        arrow.addComponent<ui::TweenPosition>(
            TweenDef{.duration = 0.45f, .style = ui::TweenStyle::PingPong, .enabled = k == 0},
            cupAt(k) + Vec3{0, 130, 0}, cupAt(k) + Vec3{0, 95, 0});

    auto& bowl = pictureObject(s, &p, "Bowl", {256, 176}, kRest, 20);
    bowl.addComponent<ui::BoxCollider>(Vec2{256, 176});
    bowl.addComponent<ui::DragObject>();
    // Added before the six glides below, so among the bowl's position tweens the glide to cup k is
    // number k + 1, counting from 0. Changing the order of these additions shifts that numbering.
    bowl.addComponent<ui::TweenPosition>(TweenDef{.enabled = false}, kRest, kRest);
    for (int k = 0; k < 6; ++k)
        bowl.addComponent<ui::TweenPosition>(TweenDef{.duration = kGlide, .enabled = false}, kRest,
                                             cupAt(k) + Vec3{114, 150, 0});
    // Tilts the bowl from upright to 35 degrees; the pour begins when this has run its length
    // after the glide.
    bowl.addComponent<ui::TweenRotation>(TweenDef{.duration = kTilt, .enabled = false}, 0.0f, 35.0f);
    // A child of the bowl, so it moves and tilts along with it. Its fade is off until the last
    // pour.
    auto& mixture = pictureObject(s, &bowl, "Mixture", {256, 176}, {}, 21);
    mixture.addComponent<ui::TweenAlpha>(TweenDef{.duration = 4.5f, .enabled = false}, 1.0f, 0.0f);

    auto& c = bowl.addComponent<PouringController>();
    c.startPosition = kRest;
    c.colliderObjs = cups;
    c.itemTxts = fills;
    c.objToNotify = &p;
    c.mixture = &mixture;
    c.arrow = &arrow;
    c.particles = &effect;
    c.particlePos = {-146, 40, 0};

    panel.nextBtn = &s.createObject("NextBtn", &p);
    panel.particles = &s.createObject("Particles", &p);
    panel.nextBtn->setActive(false);
    panel.particles->setActive(false);
    return panel;
}

struct PouringFixture : StepsFixture {
    Pouring* panel = nullptr;
    MessageCounter* messages = nullptr;
    SceneObject *bowl = nullptr, *arrow = nullptr, *mixture = nullptr;

    void SetUp() override {
        load([&](engine::Scene& s) {
            auto& p = s.createObject("PouringPanel");
            panel = &buildPouring(s, p);
            messages = &p.addComponent<MessageCounter>();
        });
        // Looked up once the scene is loaded; the pointers serve all tests of this fixture.
        bowl = engine.scene().find("Bowl");
        arrow = engine.scene().find("Arrow");
        mixture = bowl->find("Mixture");
    }
    PouringController& controller() { return *bowl->getComponent<PouringController>(); }
    // Names count from 1 while k counts from 0, so cup(0) is "Cup1". The result is dereferenced
    // unchecked, so k must lie between 0 and 5.
    SceneObject& cup(int k) { return *engine.scene().find("Cup" + std::to_string(k + 1)); }
    float fillAlpha(int k) { return cup(k).find("Filled")->getComponent<ui::Picture>()->alpha; }
    // Relies on the mixture being a child of the bowl; with no child at all, the unsigned
    // subtraction would wrap round.
    std::size_t effects() { return bowl->childCount() - 1; }  // copies next to the mixture

    // Drags the bowl onto cup k; returns the game time of the contact.
    double pourOn(int k) {
        queueDrag(bowl->worldPosition().xy(), cupAt(k).xy());
        // Stops at the frame of contact to note its time. If there is no contact within 2 s it
        // returns the time reached, and the caller's checks then fail.
        const double touched = runUntilTrue([&] { return controller().isCollided; }, 2);
        // The rest of the drag, including the release, still has to play, or it would run into the
        // next one. The clock is therefore already past the returned time when this function ends.
        playQueued();
        return touched;
    }
};

}  // namespace

TEST_F(PouringFixture, EachPourTakesGlideTiltFiveSecondsAndTheReturn) {
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        // The cups have to be filled in order, so a wrong index here would make every later check
        // of this round meaningless.
        ASSERT_EQ(controller().index, k);
        ASSERT_TRUE(arrow->activeSelf());
        const double touched = pourOn(k);
        EXPECT_FALSE(arrow->activeSelf());
        EXPECT_FALSE(cup(k).getComponent<ui::CircleCollider>()->enabled());
        // Dragging is off for the whole sequence, so the finger cannot pull the bowl away from its
        // tweens.
        EXPECT_FALSE(bowl->getComponent<ui::DragObject>()->enabled());

        const double pourStarts = touched + kGlide + kTilt;
        // 0.03 s is just under two frames; checking on both sides of the expected moment catches a
        // change that comes too early as well as one too late.
        runUntil(pourStarts - 0.03);
        EXPECT_EQ(effects(), 0u);
        EXPECT_EQ(plays("pour"), static_cast<std::size_t>(k));
        EXPECT_NEAR(bowl->transform.localRotation, 35, 3);  // tilted by now
        runUntil(pourStarts + 0.03);
        EXPECT_EQ(effects(), 1u);
        EXPECT_EQ(plays("pour"), static_cast<std::size_t>(k + 1));  // the pour is heard as it starts

        const double pourEnds = pourStarts + 5;
        runUntil(pourEnds - 0.03);
        // Still fully invisible just before the end: the fill appears when the pour is over, not
        // gradually during it.
        EXPECT_EQ(fillAlpha(k), 0);
        runUntil(pourEnds + 0.03);
        EXPECT_EQ(fillAlpha(k), 1);

        // The return takes 0.5 s, and only at its end does the controller accept contacts again
        // and move on to the next cup. The whole round lasts 1.1 + 5 + 0.5 = 6.6 s from contact.
        runUntil(pourEnds + 0.5 - 0.03);
        EXPECT_TRUE(controller().isCollided);
        EXPECT_EQ(controller().index, k);
        runUntil(pourEnds + 0.5 + 0.03);
        EXPECT_FALSE(controller().isCollided);
        EXPECT_EQ(controller().index, k + 1);
        EXPECT_NEAR(bowl->transform.localPosition.x, kRest.x, 0.01);
        EXPECT_NEAR(bowl->transform.localRotation, 0, 0.01);
        EXPECT_TRUE(bowl->getComponent<ui::DragObject>()->enabled());
        runFor(0.6);  // the copy of the effect removes itself once its drops have landed
        EXPECT_EQ(effects(), 0u);
    }
    // One message for all six cups, not one per pour.
    EXPECT_EQ(messages->count, 1);
    EXPECT_TRUE(panel->nextBtn->activeSelf());
    EXPECT_TRUE(panel->particles->activeSelf());

    // All done: contacts and drops change nothing more, the arrow stays hidden.
    drag(*bowl, cupAt(2).xy());
    // Longer than the 0.5 s return, so the bowl has had time to come home.
    runFor(1);
    // One past the last cup, which has index 5: no cup is waiting any more.
    EXPECT_EQ(controller().index, 6);
    EXPECT_FALSE(controller().isCollided);
    EXPECT_NEAR(bowl->transform.localPosition.x, kRest.x, 0.01);
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_EQ(messages->count, 1);
}

TEST_F(PouringFixture, TheMixtureFadesExactlyWhenTheSixthPourStarts) {
    auto& fade = *mixture->getComponent<ui::TweenAlpha>();
    for (int k = 0; k < 5; ++k) {
        pourOn(k);
        // 6.65 s covers the full round of 6.6 s. It is counted from the end of the drag, which is
        // later than the contact, so the bowl is surely home before the next one.
        runFor(kGlide + kTilt + 5 + 0.5 + 0.05);
        ASSERT_FALSE(fade.enabled());
    }
    const double touched = pourOn(5);
    runUntil(touched + kGlide + kTilt - 0.03);
    EXPECT_FALSE(fade.enabled());
    EXPECT_EQ(mixture->getComponent<ui::Picture>()->alpha, 1);
    runUntil(touched + kGlide + kTilt + 0.03);
    EXPECT_TRUE(fade.enabled());
    runFor(1);
    EXPECT_LT(mixture->getComponent<ui::Picture>()->alpha, 1);
    EXPECT_EQ(messages->count, 0);  // not before the pour ends
}

TEST_F(PouringFixture, ADropOnTheWrongCupOnlySendsTheBowlHomeAndTheArrowBack) {
    // It is still the turn of cup 0, so cup 3 is the wrong target.
    queueDrag(kRest.xy(), cupAt(3).xy());
    playQueued();
    const double released = now() - 1.0 / 60;  // the release frame was the one before
    EXPECT_FALSE(controller().isCollided);
    // The arrow hides during the drag and stays hidden until the bowl has finished its half-second
    // way home.
    EXPECT_FALSE(arrow->activeSelf());
    // Unlike a hit, a wrong drop leaves the cup's collider on, so that the cup can still be used
    // when its turn comes.
    EXPECT_TRUE(cup(3).getComponent<ui::CircleCollider>()->enabled());
    runUntil(released + 0.5 - 0.03);
    EXPECT_FALSE(arrow->activeSelf());
    runUntil(released + 0.5 + 0.03);
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_NEAR(bowl->transform.localPosition.x, kRest.x, 0.01);
    EXPECT_NEAR(bowl->transform.localPosition.y, kRest.y, 0.01);
    EXPECT_EQ(controller().index, 0);
    EXPECT_EQ(fillAlpha(3), 0);
    // The arrow still points at the first cup, from the start of its bob.
    EXPECT_NEAR(arrow->transform.localPosition.x, cupAt(0).x, 0.01);
}

TEST_F(PouringFixture, LiftingTheFingerAfterAHitDoesNotSendTheBowlHome) {
    const double touched = pourOn(0);  // the finger goes on past the cup and is lifted there
    // The glide has just ended and the tilt turns the bowl without moving it, so it should stand
    // at (-316, 60), which is cup 0 at (-430, -90) plus the offset (114, 150). A bowl sent home
    // would be heading for x = 330 instead.
    runUntil(touched + kGlide + 0.03);
    EXPECT_NEAR(bowl->transform.localPosition.x, cupAt(0).x + 114, 0.5);
    EXPECT_NEAR(bowl->transform.localPosition.y, cupAt(0).y + 150, 0.5);
}

// A second contact with the cup being poured into is ignored: its collider is off.
TEST_F(PouringFixture, ASecondContactDuringAPourIsIgnored) {
    const double touched = pourOn(0);
    // One second after contact the bowl is still tilting, as the tilt runs from 0.6 to 1.1 s.
    runUntil(touched + 1);
    // Contacts are handed straight to the controller, bypassing the colliders, so its own state
    // has to reject them, both for the current cup and for the next one.
    controller().onTriggerEnter(cup(0));
    controller().onTriggerEnter(cup(1));
    runUntil(touched + kGlide + kTilt + 5 + 0.5 + 0.05);
    // One step forward, not two: neither extra contact counted as a pour of its own.
    EXPECT_EQ(controller().index, 1);
    EXPECT_EQ(fillAlpha(1), 0);
}

// Flavours -> pouring -> back: the back key returns to the flavour screen.
TEST_F(StepsFixture, BackFromPouringReturnsToTheFlavours) {
    using game::GameState;
    game::GameNavigationController* nav = nullptr;
    load([&](engine::Scene& s) {
        auto& templates = s.createObject("Templates");
        std::vector<engine::Ref<game::BasePanel>> panels;
        // Plain panels carrying just a state are enough for the screens below; only Flavors and
        // Pouring need their real behaviour.
        for (auto state : {GameState::MainMenu, GameState::Mixing}) {
            auto& o = s.createObject(std::string(game::toString(state)), &templates);
            auto& panel = o.addComponent<game::BasePanel>();
            panel.state = state;
            panels.emplace_back(&panel);
        }
        auto& flavors = s.createObject("FlavorsPanel", &templates);
        panels.emplace_back(&flavors.addComponent<game::Flavors>());
        auto& pouring = s.createObject("PouringPanel", &templates);
        panels.emplace_back(&buildPouring(s, pouring));
        auto& navObject = s.createObject("Navigation");
        navObject.tag = "GameNavigationController";
        nav = &navObject.addComponent<game::GameNavigationController>();
        // Handed over while the scene is being built, so the list is in place before load runs its
        // first frame.
        nav->panels = panels;
    });
    // The stack already holds one panel at this point, which is why three remain at the end, after
    // two pushes here and Pouring having come and gone.
    nav->PushPanel(GameState::Mixing);
    nav->PushPanel(GameState::Flavors);
    engine.runFrames(1);
    // Calls the handler by name on the panel being shown, as a press on its Next button would;
    // this is what brings up Pouring.
    nav->shownPanel(GameState::Flavors)->call("NextBtnClicked");
    engine.runFrames(2);
    ASSERT_EQ(nav->NavigationStackPeek(), GameState::Pouring);
    // A bowl in the scene shows that the pouring screen was really built and not merely named on
    // the stack.
    ASSERT_NE(engine.scene().find("Bowl"), nullptr);

    platform->pressKey(engine::Key::Back);
    engine.runFrames(3);
    EXPECT_EQ(nav->NavigationStackPeek(), GameState::Flavors);
    EXPECT_EQ(nav->stack().size(), 3u);
    // Flavors must be shown again as well as lie on top of the stack, and with the pouring panel
    // its bowl has to be gone too.
    EXPECT_NE(nav->shownPanel(GameState::Flavors), nullptr);
    EXPECT_EQ(nav->shownPanel(GameState::Pouring), nullptr);
    EXPECT_EQ(engine.scene().find("Bowl"), nullptr);
}

// The pouring screen: six paper cups in a row on the counter and the bowl of batter up on the
// right. The orange arrow bobs over the cup to fill next; the bowl dragged near it glides to
// its pouring spot, tips, and a ribbon of batter with drops runs into the cup, which fills.
#include <cmath>
#include <string>
#include <vector>

#include "app/screens/BakingScreenParts.h"
#include "app/screens/ButtonMenuBuilder.h"
#include "app/screens/ScreenBackgrounds.h"
#include "app/screens/ScreenTable.h"
#include "engine/ui/Collider.h"
#include "engine/ui/DragObject.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/TweenScale.h"
#include "game/shell/FlavoredPicture.h"
#include "game/steps/Pouring.h"
#include "game/steps/PouringController.h"

namespace app {

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using ui::Ease;
using ui::TweenDef;
using ui::TweenStyle;

constexpr int kCups = game::PouringController::kTargets;
constexpr float kCupScale = 0.85f;
constexpr float kBowlScale = 0.8f;
constexpr float kTilt = 35;  // degrees, counter-clockwise: the spout on the left dips
constexpr Vec3 kBowlRest{330, 150, 0};
constexpr Vec3 kSpout{14 - 160, 110 - 70, 0};  // in the bowl's own units (its 320 x 220 box)

namespace depth {
constexpr int cup = 10, cupFilled = 11, bowl = 20, batter = 21, stream = 24, drops = 25, arrow = 40;
}

Vec3 cupCentre(int k) { return {-430.0f + 130.0f * static_cast<float>(k), -113, 0}; }
// The middle of the cup's opening, where the batter goes in.
Vec3 cupOpening(int k) { return cupCentre(k) + Vec3{0, 30 * kCupScale, 0}; }

// Where the bowl's centre sits so that its tilted spout is 110 units over cup k's opening.
Vec3 pouringSpot(int k) {
    const float r = kTilt * engine::kDegToRad;
    const Vec3 spout = kSpout * kBowlScale;
    const Vec3 tilted{spout.x * std::cos(r) - spout.y * std::sin(r), spout.x * std::sin(r) + spout.y * std::cos(r), 0};
    return cupOpening(k) + Vec3{0, 110, 0} - tilted;
}

SceneObject& cup(engine::Scene& scene, SceneObject& panel, int k, SceneObject*& filled) {
    const std::string n = std::to_string(k + 1);
    auto& o =
        parts::picture(scene, panel, "Cup" + n, "pouring/cup_" + n + "_empty", {140, 124}, cupCentre(k), depth::cup);
    o.transform.localScale = {kCupScale, kCupScale, 1};
    auto& target = o.addComponent<ui::CircleCollider>(65.0f, Vec2{0, 30});
    target.touchable = false;  // a pour target only
    auto& fill = parts::picture(scene, o, "Cup" + n + "Filled", "pouring/cup_" + n + "_filled", {140, 124}, {},
                                depth::cupFilled);
    fill.getComponent<ui::Picture>()->alpha = 0;
    fill.addComponent<game::FlavoredPicture>();
    fill.addComponent<ui::TweenScale>(TweenDef{.duration = 0.4f, .ease = Ease::OutBack, .enabled = false},
                                      Vec3{1, 0.85f, 1}, Vec3::one());
    filled = &fill;
    return o;
}

// Copied onto the bowl for each pour: drops of batter and a ribbon hanging from the spout.
// It stops a little before the pour ends and then removes itself.
SceneObject& pourEffect(engine::Scene& scene, SceneObject& panel) {
    auto& effect = scene.createObject("PourEffect", &panel);
    ui::ParticleDef def = ui::ParticleDef::batterStream();
    def.pictures = {"particles/batter_drop"};
    def.colours = {{}};           // the drop picture's own colour
    def.direction = -90 - kTilt;  // straight down on screen from the tilted bowl
    def.rate = 24;
    def.particleSize = 16;
    def.sizeSpread = 4;
    def.lifetime = 0.42f;  // they land in the cup, 110 units below the spout
    def.lifetimeSpread = 0.03f;
    def.emitDuration = 4.8f;
    def.destroyWhenDone = true;
    effect.addComponent<ui::ParticleEmitter>(def).depth = depth::drops;
    effect.addComponent<game::FlavoredPicture>();
    auto& ribbon = parts::picture(scene, effect, "Stream", "pouring/batter_stream", {46, 150}, {}, depth::stream);
    ribbon.getComponent<ui::Picture>()->pivot = {0.5f, 1};
    ribbon.addComponent<game::FlavoredPicture>();
    ribbon.transform.localRotation = -kTilt;  // hangs straight down
    ribbon.addComponent<ui::TweenScale>(TweenDef{.duration = 0.25f}, Vec3{1, 0, 1}, Vec3::one());
    ribbon.addComponent<ui::TweenAlpha>(TweenDef{.duration = 0.3f, .delay = 4.6f}, 1.0f, 0.0f);
    effect.setActive(false);
    return effect;
}

SceneObject& hintArrow(engine::Scene& scene, SceneObject& panel) {
    auto& arrow = parts::picture(scene, panel, "Arrow", "pouring/hint_arrow", {110, 134},
                                 cupOpening(0) + Vec3{0, 80, 0}, depth::arrow);
    arrow.getComponent<ui::Picture>()->pivot = {0.5f, 8.0f / 134};  // its tip
    arrow.addComponent<ui::TweenRotation>(
        TweenDef{.duration = 0.9f, .ease = Ease::InOutSine, .style = TweenStyle::PingPong}, -6.0f, 6.0f);
    for (int k = 0; k < kCups; ++k)
        arrow.addComponent<ui::TweenPosition>(
            TweenDef{.duration = 0.45f, .ease = Ease::InOutSine, .style = TweenStyle::PingPong, .enabled = k == 0},
            cupOpening(k) + Vec3{0, 80, 0}, cupOpening(k) + Vec3{0, 50, 0});
    return arrow;
}

}  // namespace

SceneObject& buildPouringScreen(engine::Scene& scene, SceneObject& templates) {
    auto& panel =
        parts::screen<game::Pouring>(scene, templates, "PouringPanel", screenBackground(game::GameState::Pouring));
    auto& panelObject = panel.object();

    std::vector<engine::Ref<SceneObject>> cups, fills;
    for (int k = 0; k < kCups; ++k) {
        SceneObject* fill = nullptr;
        cups.emplace_back(&cup(scene, panelObject, k, fill));
        fills.emplace_back(fill);
    }
    auto& effect = pourEffect(scene, panelObject);
    auto& arrow = hintArrow(scene, panelObject);

    auto& bowl = parts::picture(scene, panelObject, "Bowl", "pouring/bowl_empty", {320, 220}, kBowlRest, depth::bowl);
    bowl.transform.localScale = {kBowlScale, kBowlScale, 1};
    bowl.addComponent<ui::BoxCollider>(Vec2{320, 220});  // the whole bowl: easy to grab and to drop
    bowl.addComponent<ui::DragObject>();
    bowl.addComponent<ui::TweenPosition>(TweenDef{.enabled = false}, kBowlRest, kBowlRest);  // the way home
    for (int k = 0; k < kCups; ++k)
        bowl.addComponent<ui::TweenPosition>(TweenDef{.duration = 0.6f, .ease = Ease::InOutQuad, .enabled = false},
                                             kBowlRest, pouringSpot(k));
    bowl.addComponent<ui::TweenRotation>(TweenDef{.duration = 0.5f, .ease = Ease::InOutSine, .enabled = false}, 0.0f,
                                         kTilt);
    auto& mixture = parts::picture(scene, bowl, "Mixture", "pouring/bowl_batter", {320, 220}, {}, depth::batter);
    mixture.addComponent<ui::TweenAlpha>(TweenDef{.duration = 4.5f, .enabled = false}, 1.0f, 0.0f);
    mixture.addComponent<game::FlavoredPicture>();  // the flavour just chosen colours the batter

    auto& controller = bowl.addComponent<game::PouringController>();
    controller.startPosition = kBowlRest;
    controller.colliderObjs = cups;
    controller.itemTxts = fills;
    controller.objToNotify = &panelObject;
    controller.mixture = &mixture;
    controller.arrow = &arrow;
    controller.particles = &effect;
    controller.particlePos = kSpout;

    panel.nextBtn = &parts::nextButton(scene, panelObject, panel, parts::kNextButtonPlace);
    panel.particles = &parts::celebration(scene, panelObject, {-100, -60, 0});
    buildButtonMenu(scene, panelObject);
    return panelObject;
}

}  // namespace app

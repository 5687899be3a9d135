// The oven screen: the red oven on the counter with the tray of raw cupcakes behind its glass,
// and the big round On button beside it. On lights a warm glow and the cupcakes rise golden;
// when they are done the glow dies down, the red Off button pulses, and Off opens the window.
#include "app/screens/BakingScreenParts.h"
#include "app/screens/ButtonMenuBuilder.h"
#include "app/screens/ScreenBackgrounds.h"
#include "app/screens/ScreenTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Collider.h"
#include "engine/ui/Label.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UntouchableLook.h"
#include "game/shell/FlavoredPicture.h"
#include "game/steps/Oven.h"
#include "game/steps/OvenClock.h"

namespace app {

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using ui::Ease;
using ui::TweenDef;
using ui::TweenStyle;

constexpr Vec3 kOven{-110, 40, 0};
constexpr float kOvenScale = 0.95f;
constexpr Vec3 kButtonSpot{330, 40, 0};

// A point of the oven's 560 x 540 picture (x right, y down) in the oven's own units.
constexpr Vec3 inOven(float x, float y) { return {x - 280, 270 - y, 0}; }

namespace depth {
constexpr int inside = 5, tray = 6, bakedTray = 7, body = 8, glow = 9, window = 10, clock = 11, button = 30,
              pointer = 31;
}

// A round power button that takes touches only once the oven lets it (its collider starts off),
// looks switched off until then and pulses while it waits for a press.
SceneObject& powerButton(engine::Scene& scene, SceneObject& panelObject, game::Oven& panel, const char* name,
                         const char* picture, const char* handler) {
    auto& o = parts::picture(scene, panelObject, name, picture, {150, 150}, kButtonSpot, depth::button);
    auto& hit = o.addComponent<ui::CircleCollider>(88.0f);
    hit.isTrigger = false;
    hit.setEnabled(false);
    o.addComponent<ui::UntouchableLook>();
    o.addComponent<ui::Button>().bind(panel, handler);
    o.addComponent<ui::TweenScale>(
        TweenDef{.duration = 0.5f, .ease = Ease::InOutSine, .style = TweenStyle::PingPong, .enabled = false},
        Vec3::one(), Vec3{1.15f, 1.15f, 1});
    return o;
}

}  // namespace

SceneObject& buildOvenScreen(engine::Scene& scene, SceneObject& templates) {
    auto& panel = parts::screen<game::Oven>(scene, templates, "OvenPanel", screenBackground(game::GameState::Oven));
    auto& panelObject = panel.object();

    auto& oven = scene.createObject("Oven", &panelObject);
    oven.transform.localPosition = kOven;
    oven.transform.localScale = {kOvenScale, kOvenScale, 1};
    parts::picture(scene, oven, "Inside", "oven/oven_inside", {560, 540}, {}, depth::inside);
    auto& tray = parts::picture(scene, oven, "Tray", "oven/tray", {340, 140}, inOven(280, 318), depth::tray);
    tray.addComponent<game::FlavoredPicture>();  // the cups of batter in the flavour's colour

    // The baked cupcakes rise while the oven is on; the glow in the window fades in, and dies
    // down when they are done (about when Off can be pressed).
    auto& baked =
        parts::picture(scene, oven, "BakedTray", "oven/tray_baked", {340, 140}, inOven(280, 318), depth::bakedTray);
    baked.getComponent<ui::Picture>()->alpha = 0;
    baked.addComponent<game::FlavoredPicture>();
    baked.addComponent<ui::TweenAlpha>(TweenDef{.duration = 4.0f, .ease = Ease::InOutSine}, 0.0f, 1.0f);
    auto& glow = parts::picture(scene, baked, "Glow", "oven/window_glow", {340, 200},
                                inOven(280, 290) - inOven(280, 318), depth::glow);
    glow.getComponent<ui::Picture>()->alpha = 0;
    glow.addComponent<ui::TweenAlpha>(TweenDef{.duration = 1.0f}, 0.0f, 1.0f);
    glow.addComponent<ui::TweenAlpha>(TweenDef{.duration = 0.8f, .delay = 5.0f}, 1.0f, 0.0f);
    baked.setActive(false);

    parts::picture(scene, oven, "Body", "oven/oven", {560, 540}, {}, depth::body);
    // The glass slides down over the hole as the screen opens, and back up when the oven is off.
    auto& window = parts::picture(scene, oven, "Window", "oven/window", {340, 200}, inOven(280, 190), depth::window);
    window.getComponent<ui::Picture>()->pivot = {0.5f, 1};
    window.addComponent<ui::TweenScale>(TweenDef{.duration = 0.6f, .delay = 0.5f, .ease = Ease::OutQuad}, Vec3{1, 0, 1},
                                        Vec3::one());

    panel.onBtn = &powerButton(scene, panelObject, panel, "OnBtn", "oven/button_on", "OnBtnClicked");
    auto& off = powerButton(scene, panelObject, panel, "OffBtn", "oven/button_off", "OffBtnClicked");
    off.setActive(false);
    panel.offBtn = &off;
    panel.window = &window;
    panel.tray = &tray;
    panel.bakedTray = &baked;
    // The clock in the oven's display counts the baking down.
    auto& clock = scene.createObject("Clock", &oven);
    clock.transform.localPosition = inOven(280, 84);
    auto& digits = clock.addComponent<ui::Label>("0:00", 34);
    digits.size = {96, 44};
    digits.bold = true;
    digits.color = {0.42f, 0.8f, 0.47f, 1};
    digits.depth = depth::clock;
    clock.addComponent<game::OvenClock>();
    panel.clock = &clock;

    // The pointer that shows Off once it can be pressed, bobbing over it (its child, so it
    // goes wherever Off is placed).
    const Vec3 over{0, 125, 0};
    auto& pointer = parts::picture(scene, off, "OffPointer", "decoration/pointer", {72, 85}, over, depth::pointer);
    pointer.addComponent<ui::TweenPosition>(
        TweenDef{.duration = 0.45f, .ease = Ease::InOutSine, .style = TweenStyle::PingPong}, over,
        over + Vec3{0, -20, 0});
    pointer.setActive(false);
    panel.offPointer = &pointer;

    panel.nextBtn = &parts::nextButton(scene, panelObject, panel, parts::kNextButtonPlace);
    panel.particles = &parts::celebration(scene, panelObject, kOven + Vec3{0, 60, 0});
    buildButtonMenu(scene, panelObject);
    return panelObject;
}

}  // namespace app

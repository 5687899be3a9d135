/*
 * Leads the oven step through on, baking and off, each stage opening the next: start() arms the On
 * button after a delay, OnBtnClicked() swaps the buttons and starts the bake, TurnOffOven() arms
 * Off, and OffBtnClicked() reveals Next. Being shown and being pressable are separate states of a
 * button, set by setShown() and setPressable().
 */
#include "game/steps/Oven.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Collider.h"
#include "engine/ui/TweenScale.h"
#include "game/shell/GameNavigationController.h"
#include "game/shell/Services.h"
#include "game/steps/StepHelpers.h"

namespace game {

using steps::first;
using steps::setShown;

namespace {
// A button takes touches only while its collider is enabled; its scale tween is its pulse.
void setPressable(engine::SceneObject* button, bool on) {
    if (!button) return;
    if (auto* c = first<ui::Collider>(button)) c->setEnabled(on);
    if (auto* pulse = first<ui::TweenScale>(button)) pulse->setEnabled(on);
}
}  // namespace

void Oven::describe(engine::Operations<Oven>& ops) {
    BasePanel::describe(ops);
    ops.add("EnableOnBtn", &Oven::EnableOnBtn);
    ops.add("TurnOffOven", &Oven::TurnOffOven);
    ops.add("OnBtnClicked", &Oven::OnBtnClicked);
    ops.add("OffBtnClicked", &Oven::OffBtnClicked);
    ops.add("NextBtnClicked", &Oven::NextBtnClicked);
}

void Oven::start() {
    publisher::logScreen("Screen_Oven");
    publisher::hideCrossPromo();
    publisher::showInterstitialAd(true);
    invoke("EnableOnBtn", kOnDelay);
}

void Oven::EnableOnBtn() { setPressable(onBtn.get(), true); }

// Despite the name, nothing is switched off here: the bake is over and the Off button may now be
// pressed.
void Oven::TurnOffOven() {
    setPressable(offBtn.get(), true);
    setShown(offPointer, true);
}

void Oven::OnBtnClicked() {
    steps::playClick();
    if (auto* s = steps::sound()) s->PlayOvenSound();
    setShown(onBtn, false);
    // Off is visible at once but stays inert during the bake, until TurnOffOven() enables its
    // collider.
    setShown(offBtn, true);
    setShown(bakedTray, true);
    // The clock and the delayed call below share one constant, so the countdown runs out as Off
    // becomes pressable.
    if (auto* c = clock.get()) c->sendMessage("StartCounting", engine::Arg{kBakeSeconds});
    invoke("TurnOffOven", kBakeSeconds);
}

void Oven::OffBtnClicked() {
    steps::playClick();
    if (auto* off = offBtn.get()) {
        setPressable(off, false);
        // Stopping the pulse leaves the scale wherever it was mid-beat, so it is reset, and only
        // after the tween can no longer overwrite it.
        off->transform.localScale = engine::Vec3::one();
    }
    setShown(offPointer, false);
    if (auto* grow = first<ui::TweenScale>(window.get())) {
        // A delay meant for the forward run would hold back the reverse run as well.
        grow->delay = 0;
        grow->PlayReverse();
    }
    setShown(nextBtn, true);
    setShown(particles, true);
}

void Oven::NextBtnClicked() {
    steps::playClick();
    if (auto* nav = GameNavigationController::Instance()) nav->PushPanel(GameState::Decoration);
}

}  // namespace game

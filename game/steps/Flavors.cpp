/*
 * Turns a tap on a flavour button into a visible choice: the tapped object's name selects the
 * picture and label to show, and the other entries of both lists are hidden. The same name is
 * stored in GameManager, which is how the choice outlives this panel. NextBtnClicked() makes no
 * check of its own and relies on its button appearing only after a choice.
 */
#include "game/steps/Flavors.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/TweenScale.h"
#include "game/shell/GameManager.h"
#include "game/shell/GameNavigationController.h"
#include "game/shell/Services.h"
#include "game/steps/StepHelpers.h"

namespace game {

using steps::first;
using steps::restartForward;

void Flavors::describe(engine::Operations<Flavors>& ops) {
    BasePanel::describe(ops);
    ops.add("FlavorItemClicked", &Flavors::FlavorItemClicked);
    ops.add("NextBtnClicked", &Flavors::NextBtnClicked);
}

void Flavors::start() {
    publisher::logScreen("Screen_Flavors");
    publisher::hideCrossPromo();
    publisher::showInterstitialAd(true);
}

void Flavors::FlavorItemClicked(engine::SceneObject& item) {
    steps::playClick();
    // Copied first: the button passed in may itself be one of the objects hidden below.
    const std::string name = item.name;
    // Kept for the screens after this one: the batter, the cups and the cakes take its colour.
    if (GameManager* manager = GameManager::Instance()) manager->chosenFlavor = name;
    // The whole list is walked on each tap, so the pass that shows the new picture also hides the
    // earlier one. A name that matches no entry hides them all.
    for (auto& ref : flavors) {
        engine::SceneObject* picture = ref.get();
        if (!picture) continue;
        if (picture->name != name) {
            picture->setActive(false);
            continue;
        }
        picture->setActive(true);
        restartForward(first<ui::TweenScale>(picture));
        restartForward(first<ui::TweenRotation>(picture));
        restartForward(first<ui::TweenAlpha>(picture));
    }
    // Labels are matched by their own names, so this list need not share the order or length of
    // the pictures.
    for (auto& ref : flavorTxt) {
        engine::SceneObject* label = ref.get();
        if (!label) continue;
        if (label->name != name) {
            label->setActive(false);
            continue;
        }
        label->setActive(true);
        restartForward(first<ui::TweenAlpha>(label));
    }
    steps::setShown(nextBtn, true);
}

void Flavors::NextBtnClicked() {
    steps::playClick();
    if (auto* nav = GameNavigationController::Instance()) nav->PushPanel(GameState::Pouring);
}

}  // namespace game

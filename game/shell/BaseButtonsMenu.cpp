/*
 * Runs a small button menu whose main button slides the home, replay and sound buttons out and
 * back. Two flags steer it: isMenuExpanded says which way the next slide goes, and isEnable blocks
 * further menu clicks once one is taken. Buttons are reached through require(), so a reference
 * left unset gives an error line and only that button's effect is skipped. The paused state of the
 * sound lives in GameManager; here it is toggled and shown as a picture.
 */
#include "game/shell/BaseButtonsMenu.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Picture.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "game/shell/GameManager.h"

namespace game {

void BaseButtonsMenu::describe(engine::Operations<BaseButtonsMenu>& ops) {
    ops.add("OnMenuButtonClicked", &BaseButtonsMenu::OnMenuButtonClicked);
    ops.add("OnHomeButtonClicked", &BaseButtonsMenu::OnHomeButtonClicked);
    ops.add("OnReplayButtonClicked", &BaseButtonsMenu::OnReplayButtonClicked);
    ops.add("OnSoundButtonClicked", &BaseButtonsMenu::OnSoundButtonClicked);
    ops.add("toogleEnable", &BaseButtonsMenu::toogleEnable);
    ops.add("showNextButton", &BaseButtonsMenu::showNextButton);
    ops.add("runScaleTween", &BaseButtonsMenu::runScaleTween);
}

engine::SceneObject* BaseButtonsMenu::require(const engine::Ref<engine::SceneObject>& button, const char* field) const {
    engine::SceneObject* o = button.get();
    if (!o) engine().log().error(std::string("BaseButtonsMenu on '") + object().name + "': " + field + " is not set");
    return o;
}

void BaseButtonsMenu::start() {
    isMenuExpanded = false;
    isEnable = true;
    hideOptionalButtons();
    // Only the paused case needs a change; otherwise the picture set in the scene stays.
    if (GameManager* manager = GameManager::Instance(); manager && manager->isSoundPaused)
        showSoundPicture(kSoundPausedPicture);
}

void BaseButtonsMenu::onDisable() {
    if (isMenuExpanded) OnMenuButtonClicked();
    hideOptionalButtons();
}

void BaseButtonsMenu::hideOptionalButtons() {
    if (!isBackButtonVisible)
        if (auto* back = require(backButton, "backButton")) back->setActive(false);
    // This also runs from onDisable(), so a next button brought up by showNextButton() is hidden
    // again when the menu is disabled, unless isNextButtonVisible is set.
    if (!isNextButtonVisible)
        if (auto* next = require(nextButton, "nextButton")) next->setActive(false);
}

void BaseButtonsMenu::OnMenuButtonClicked() {
    if (!isEnable) return;
    // Cleared before the slides begin, so clicks that follow are ignored until the flag is set
    // again and cannot turn the buttons round.
    isEnable = false;
    if (auto* menu = require(MenuButton, "MenuButton")) runScaleTween(*menu);
    // The direction is fixed once for the three slides, so they agree even when one button or its
    // tween is missing.
    const bool out = !isMenuExpanded;
    isMenuExpanded = out;
    slide(HomeButton, "HomeButton", out);
    slide(ReplayButton, "ReplayButton", out);
    slide(SoundButton, "SoundButton", out);
    engine().log().info("Menu Button Clicked");
}

void BaseButtonsMenu::slide(const engine::Ref<engine::SceneObject>& button, const char* field, bool out) {
    engine::SceneObject* o = require(button, field);
    if (!o) return;
    auto* tween = o->getComponent<ui::TweenPosition>();
    if (!tween) {
        engine().log().error(std::string("BaseButtonsMenu: ") + field + " has no position tween");
        return;
    }
    if (out) tween->PlayForward();
    else tween->PlayReverse();
}

void BaseButtonsMenu::OnHomeButtonClicked() {
    if (auto* home = require(HomeButton, "HomeButton")) runScaleTween(*home);
    engine().log().info("Home Button Clicked");
}

void BaseButtonsMenu::OnReplayButtonClicked() {
    if (auto* replay = require(ReplayButton, "ReplayButton")) runScaleTween(*replay);
    engine().log().info("Replay Button Clicked");
}

void BaseButtonsMenu::OnSoundButtonClicked() {
    if (GameManager* manager = GameManager::Instance()) {
        manager->isSoundPaused = !manager->isSoundPaused;
        // The picture follows the new value of the flag, so the toggle comes first. Without a
        // manager nothing is toggled, but the button still plays its tween.
        showSoundPicture(manager->isSoundPaused ? kSoundPausedPicture : kSoundOnPicture);
    }
    if (auto* sound = require(SoundButton, "SoundButton")) runScaleTween(*sound);
}

void BaseButtonsMenu::showNextButton() {
    if (auto* next = require(nextButton, "nextButton")) next->setActive(true);
}

void BaseButtonsMenu::runScaleTween(engine::SceneObject& parent) {
    auto* tween = parent.getComponent<ui::TweenScale>();
    if (!tween) {
        engine().log().error("BaseButtonsMenu: '" + parent.name + "' has no scale tween");
        return;
    }
    // Forwards first, so that the reset goes to the forward beginning whatever ran before.
    tween->PlayForward();
    tween->ResetToBeginning();
}

void BaseButtonsMenu::showSoundPicture(const char* spriteName) {
    engine::SceneObject* sound = require(SoundButton, "SoundButton");
    if (!sound) return;
    const std::string name = atlas + spriteName;
    // Both components get the same name, since changing only the Picture would leave the Button
    // with its earlier ones.
    if (auto* picture = sound->getComponent<ui::Picture>()) picture->setPicture(name);
    if (auto* button = sound->getComponent<ui::Button>()) button->setAllPictures(name);
}

}  // namespace game

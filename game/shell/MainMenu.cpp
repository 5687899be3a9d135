/*
 * Handles the main menu's buttons: each click plays its sound, then pushes a screen or opens a
 * store page. Without a sound manager the click is just silent, while a missing navigation
 * controller is logged.
 */
#include "game/shell/MainMenu.h"

#include "engine/core/Engine.h"
#include "game/shell/GameNavigationController.h"
#include "game/shell/Services.h"
#include "game/shell/SoundManager.h"

namespace game {

namespace {
void playClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClickSound();
}
}  // namespace

void MainMenu::describe(engine::Operations<MainMenu>& ops) {
    // Adds BackBtnPressed from the base, whose static describe is not run by this one unless
    // called.
    BasePanel::describe(ops);
    ops.add("PlayBtnClicked", &MainMenu::PlayBtnClicked);
    ops.add("MorefunBtnClicked", &MainMenu::MorefunBtnClicked);
    ops.add("RateusBtnClicked", &MainMenu::RateusBtnClicked);
    ops.add("GalleryBtnClicked", &MainMenu::GalleryBtnClicked);
}

void MainMenu::start() {
    publisher::logScreen("Screen_MainMenu");
    publisher::hideCrossPromo();
}

void MainMenu::PlayBtnClicked() {
    playClick();
    // Stopped before the push, so whatever the mixing screen starts while being shown comes after
    // the stop.
    if (SoundManager* sound = SoundManager::Instance()) sound->StopInGameLoop();
    if (GameNavigationController* nav = GameNavigationController::Instance()) nav->PushPanel(GameState::Mixing);
    else engine().log().error("MainMenu: no navigation controller; Play goes nowhere");
}

void MainMenu::MorefunBtnClicked() {
    playClick();
    engine().openURL(kMoreGamesURL);
}

void MainMenu::RateusBtnClicked() {
    playClick();
    engine().openURL(kRateUsURL);
}

void MainMenu::GalleryBtnClicked() {
    playClick();
    if (GameNavigationController* nav = GameNavigationController::Instance()) nav->PushPanel(GameState::Gallery);
    else engine().log().error("MainMenu: no navigation controller; the gallery stays shut");
}

}  // namespace game

/*
 * Button handlers that are bound by name and keep no state of their own: each looks up the shell's
 * singletons when pressed, and does nothing if the one it depends on is missing.
 */
#include "app/screens/ButtonMenuActions.h"

#include "engine/core/Engine.h"
#include "engine/media/AudioSource.h"
#include "game/shell/GameManager.h"
#include "game/shell/GameNavigationController.h"
#include "game/shell/SoundManager.h"

namespace app {

using game::GameState;

// These strings are what buildButtonMenu passes to bind, so renaming one means changing both
// places.
void ButtonMenuActions::describe(engine::Operations<ButtonMenuActions>& ops) {
    ops.add("PlayClick", &ButtonMenuActions::PlayClick);
    ops.add("GoHome", &ButtonMenuActions::GoHome);
    ops.add("NewCupcake", &ButtonMenuActions::NewCupcake);
    ops.add("ApplySoundPause", &ButtonMenuActions::ApplySoundPause);
}

void ButtonMenuActions::PlayClick() {
    if (auto* sound = game::SoundManager::Instance()) sound->PlayButtonClickSound();
}

// The navigation check comes first, so the loop keeps playing when there is nowhere to go.
void ButtonMenuActions::GoHome() {
    auto* nav = game::GameNavigationController::Instance();
    if (!nav) return;
    if (auto* sound = game::SoundManager::Instance()) sound->StopInGameLoop();
    nav->PopMenuToState(GameState::MainMenu);
}

void ButtonMenuActions::NewCupcake() {
    auto* nav = game::GameNavigationController::Instance();
    if (!nav) return;
    if (auto* sound = game::SoundManager::Instance()) sound->StopInGameLoop();
    // The empty test guards the peek; an empty stack takes the pop path too, and only a main menu
    // already on top skips it.
    if (nav->stack().empty() || nav->NavigationStackPeek() != GameState::MainMenu)
        nav->PopMenuToState(GameState::MainMenu);
    nav->PushPanel(GameState::Mixing);
}

// Copies the flag instead of flipping it, so repeated calls agree, and it has to run after the
// handler that changes the flag.
void ButtonMenuActions::ApplySoundPause() {
    auto* manager = game::GameManager::Instance();
    if (!manager) return;
    for (auto* source : object().scene().findObjectsOfType<engine::AudioSource>(true))
        source->setMute(manager->isSoundPaused);
}

}  // namespace app

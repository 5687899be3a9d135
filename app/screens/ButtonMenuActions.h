#pragma once
// What the scene binds to the button menu's buttons beyond the menu's own handlers: the click
// sound, home, replay, and making the sound toggle audible.
#include "engine/core/Component.h"

namespace app {

class ButtonMenuActions : public engine::Behaviour<ButtonMenuActions> {
public:
    static void describe(engine::Operations<ButtonMenuActions>& ops);

    // The sound manager's button click.
    void PlayClick();
    // Stops the in-game loop and pops back to the main menu.
    void GoHome();
    // Starts a new cupcake: back to the main menu (when elsewhere) and on to mixing, as Play does.
    void NewCupcake();
    // Mutes every audio source of the scene while the game manager's sound-paused flag is set,
    // and unmutes them when it is not: the sound toggle silences the game, music included,
    // and the music plays on unheard so it comes back in time.
    void ApplySoundPause();
};

}  // namespace app

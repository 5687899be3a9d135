#pragma once
// What lives longer than one screen: the decoration catalogue, the picture of the finished
// cupcake for the eating screen, the flavour chosen in this game, and the run's paused and
// sound-paused flags.
#include <string>

#include "engine/media/Texture.h"
#include "game/decoration/catalogue/ItemTable.h"
#include "game/shell/Singleton.h"

namespace game {

class GameManager : public engine::Behaviour<GameManager, Singleton<GameManager>> {
public:
    static void describe(engine::Operations<GameManager>& ops);

    engine::TexturePtr cupcakes;  // the decorated cupcake; written by the decoration screen
    ItemTable icingsList, coversList, adonsList, platesList, toppingsList;
    bool isPaused = false;
    bool isSoundPaused = false;  // the button menu's sound toggle; never stored
    std::string chosenFlavor;    // the flavour button tapped in this game ("Blueberry"); empty: none yet

    void PauseGame();
    void UnPauseGame();

    void awake() override;
    // Sets the quitting flag only when no game manager object is left.
    void onDestroy() override;
};

}  // namespace game

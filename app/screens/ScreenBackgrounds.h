#pragma once
// The picture each of the game's screens fills its region with, behind everything else, and
// the drawing of those pictures ahead of the screens: a fresh game's screens each open with a
// screen-sized picture to draw (hundreds of milliseconds apiece at 1920 x 1080), which a thread
// of the picture library draws while the screens before them play.
#include <string>

#include "engine/core/Component.h"
#include "game/shell/GameState.h"

namespace app {

// The background picture of `state`'s screen ("mixing/background"); empty for a state the game
// has no screen for.
std::string screenBackground(game::GameState state);

// On the frame after the first, asks the picture library to draw ahead the background of every
// screen in the screen table at the window's size (those the raster cache keeps are left out),
// in the table's order; then does nothing more.
class BackgroundsAhead : public engine::Behaviour<BackgroundsAhead> {
public:
    void update() override;

private:
    int frames_ = 0;
};

}  // namespace app

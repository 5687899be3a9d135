#pragma once
// The table of screens the game scene builds: one row per screen, read by the scene, the script
// reader and the screen name a script checks. The game's own rows come from
// CUPCAKE_GAME_SCREENS (game/shell/GameState.h); adding a screen is a row there and its builder
// in a file of its own.
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Scene.h"
#include "game/shell/GameState.h"

namespace app {

// Makes a screen's panel template (left inactive; the navigation copies it for every visit)
// under `templates`, with a game::BasePanel standing for the screen's state, and returns it.
using ScreenBuilder = engine::SceneObject& (*)(engine::Scene& scene, engine::SceneObject& templates);

// The builders of the game's own screens: app::buildMainMenuScreen and so on.
#define CUPCAKE_SCREEN_BUILDER(name, number) \
    engine::SceneObject& build##name##Screen(engine::Scene& scene, engine::SceneObject& templates);
CUPCAKE_GAME_SCREENS(CUPCAKE_SCREEN_BUILDER)
#undef CUPCAKE_SCREEN_BUILDER

struct ScreenRow {
    game::GameState state;
    std::string_view name;  // as log lines and scripts write it
    ScreenBuilder build;
};

// The game's screens in the order the navigation creates them, then any added screens.
std::span<const ScreenRow> screenRows();
const ScreenRow* findScreen(game::GameState state);
const ScreenRow* findScreen(std::string_view name);
// "MainMenu, Mixing, ...": the names a script may write.
std::string screenNames();

// Adds a screen to the table for as long as this object lives (a screen of a test's own). The
// row's state and name must not be in the table yet.
class AddedScreen {
public:
    explicit AddedScreen(ScreenRow row);
    ~AddedScreen();
    AddedScreen(const AddedScreen&) = delete;
    AddedScreen& operator=(const AddedScreen&) = delete;

private:
    game::GameState state_;
};

}  // namespace app

#pragma once
// The screens of the game, with their fixed numbers.
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

// Every screen of the game, written once: its name (as log lines and scripts write it) and its
// fixed number, in the order the navigation creates them (the main menu first). Each screen's
// panel is built by app::build<Name>Screen, in app/screens/<Name>Screen.cpp.
#define CUPCAKE_GAME_SCREENS(SCREEN) \
    SCREEN(MainMenu, 0)              \
    SCREEN(Mixing, 3)                \
    SCREEN(Flavors, 2)               \
    SCREEN(Pouring, 5)               \
    SCREEN(Oven, 4)                  \
    SCREEN(Decoration, 1)            \
    SCREEN(Gallery, 6)

// NOLINTNEXTLINE(bugprone-macro-parentheses): the name is an enumerator's, which takes none
#define CUPCAKE_GAME_STATE_ENUMERATOR(name, number) name = number,
enum class GameState : std::int32_t { CUPCAKE_GAME_SCREENS(CUPCAKE_GAME_STATE_ENUMERATOR) };
#undef CUPCAKE_GAME_STATE_ENUMERATOR

// The enumerator's name ("MainMenu"); "GameState 9" for a number the game has no screen for.
std::string toString(GameState state);
std::optional<GameState> gameStateFromString(std::string_view name);

}  // namespace game

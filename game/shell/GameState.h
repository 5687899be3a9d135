#pragma once
// The screens of the game, with their fixed numbers.
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class GameState : std::int32_t { MainMenu = 0, Decoration = 1, Flavors = 2, Mixing = 3, Oven = 4, Pouring = 5,
                                      Gallery = 6 };

// The enumerator's name ("MainMenu"), as log lines and scripts write it.
std::string_view toString(GameState state);
std::optional<GameState> gameStateFromString(std::string_view name);

}  // namespace game

/*
 * Converts screen states to names and back through one table built from the CUPCAKE_GAME_SCREENS
 * list, so a screen added there is covered here too.
 */
#include "game/shell/GameState.h"

#include <array>
#include <string>
#include <utility>

namespace game {

namespace {
#define CUPCAKE_GAME_STATE_NAME(name, number) std::pair{GameState::name, std::string_view(#name)},
constexpr std::array kNames{CUPCAKE_GAME_SCREENS(CUPCAKE_GAME_STATE_NAME)};
#undef CUPCAKE_GAME_STATE_NAME
}  // namespace

std::string toString(GameState state) {
    for (auto& [s, name] : kNames)
        if (s == state) return std::string(name);
    return "GameState " + std::to_string(static_cast<std::int32_t>(state));
}

std::optional<GameState> gameStateFromString(std::string_view name) {
    // The match is exact, case included: "Mixing" is found, "mixing" gives nullopt.
    for (auto& [s, n] : kNames)
        if (n == name) return s;
    return std::nullopt;
}

}  // namespace game

#include "game/shell/GameState.h"

#include <array>
#include <utility>

namespace game {

namespace {
constexpr std::array<std::pair<GameState, std::string_view>, 7> kNames{{
    {GameState::MainMenu, "MainMenu"},
    {GameState::Decoration, "Decoration"},
    {GameState::Flavors, "Flavors"},
    {GameState::Mixing, "Mixing"},
    {GameState::Oven, "Oven"},
    {GameState::Pouring, "Pouring"},
    {GameState::Gallery, "Gallery"},
}};
}

std::string_view toString(GameState state) {
    for (auto& [s, name] : kNames)
        if (s == state) return name;
    return "Unknown";
}

std::optional<GameState> gameStateFromString(std::string_view name) {
    for (auto& [s, n] : kNames)
        if (n == name) return s;
    return std::nullopt;
}

}  // namespace game

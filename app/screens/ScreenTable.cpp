/*
 * Keeps one mutable table that the lookups scan in order and AddedScreen grows and shrinks, so a
 * span or row pointer handed out here may dangle once an AddedScreen is made or destroyed.
 */
#include "app/screens/ScreenTable.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace app {

namespace {

std::vector<ScreenRow>& rows() {
#define CUPCAKE_SCREEN_ROW(name, number) ScreenRow{game::GameState::name, #name, &build##name##Screen},
    // Built on the first call, so even an AddedScreen constructed during static initialization
    // finds the game's rows already in place.
    static std::vector<ScreenRow> table{CUPCAKE_GAME_SCREENS(CUPCAKE_SCREEN_ROW)};
#undef CUPCAKE_SCREEN_ROW
    return table;
}

}  // namespace

std::span<const ScreenRow> screenRows() { return rows(); }

const ScreenRow* findScreen(game::GameState state) {
    for (auto& row : rows())
        if (row.state == state) return &row;
    return nullptr;
}

const ScreenRow* findScreen(std::string_view name) {
    for (auto& row : rows())
        if (row.name == name) return &row;
    return nullptr;
}

std::string screenNames() {
    std::string names;
    for (auto& row : rows()) {
        if (!names.empty()) names += ", ";
        names += row.name;
    }
    return names;
}

AddedScreen::AddedScreen(ScreenRow row) : state_(row.state) {
    assert(!findScreen(row.state) && !findScreen(row.name) && "a screen is in the table once");
    assert(row.build && "a screen needs a builder");
    rows().push_back(row);
}

AddedScreen::~AddedScreen() {
    // Matches by state, not position, so AddedScreens can end in any order; unique states keep
    // other rows untouched.
    std::erase_if(rows(), [this](const ScreenRow& row) { return row.state == state_; });
}

}  // namespace app

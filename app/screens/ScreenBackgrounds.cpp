/*
 * Names each screen's background picture and, once the first frame is out of the way, hands those
 * that still need drawing to the picture library as a single batch.
 */
#include "app/screens/ScreenBackgrounds.h"

#include <vector>

#include "app/screens/ScreenTable.h"
#include "engine/core/Engine.h"
#include "engine/ui/RegionFill.h"

namespace app {

std::string screenBackground(game::GameState state) {
    switch (state) {
        case game::GameState::MainMenu: return "menu/background";
        case game::GameState::Mixing: return "mixing/background";
        case game::GameState::Flavors: return "flavors/background";
        case game::GameState::Pouring: return "pouring/background";
        case game::GameState::Oven: return "oven/background";
        case game::GameState::Decoration:
        case game::GameState::Gallery: return "decoration/background";
    }
    return {};
}

void BackgroundsAhead::update() {
    // The first frame draws what the player sees first, with every drawing thread.
    if (++frames_ < 2) return;
    // Switched off before the work starts, so updates stop here and the batch goes out once;
    // frames_ has just reached 2, on the second update.
    setEnabled(false);
    std::vector<ui::RasterRequest> requests;
    for (const ScreenRow& row : screenRows()) {
        const std::string picture = screenBackground(row.state);
        if (picture.empty()) continue;
        if (auto request = ui::RegionFill::rasterFor(engine(), picture)) requests.push_back(*request);
    }
    engine().get<ui::Pictures>().drawAhead(requests);
}

}  // namespace app

/*
 * Maps a game state to the function that builds its panel, and makes a blank panel for a state
 * that has none.
 */
#include "app/screens/ScreenBuilders.h"

#include "app/screens/MainMenuScreen.h"
#include "app/screens/BakingScreens.h"
#include "app/screens/DecorationScreen.h"
#include "app/screens/GalleryScreen.h"
#include "game/shell/BasePanel.h"

namespace app {

ScreenBuilder screenBuilderFor(game::GameState state) {
    switch (state) {
        // Each screen's builder is listed here as it lands.
        case game::GameState::Mixing: return &buildMixingScreen;
        case game::GameState::Flavors: return &buildFlavorsScreen;
        case game::GameState::Pouring: return &buildPouringScreen;
        case game::GameState::Oven: return &buildOvenScreen;
        case game::GameState::MainMenu: return &buildMainMenuScreen;
        case game::GameState::Decoration: return &buildDecorationScreen;
        case game::GameState::Gallery: return &buildGalleryScreen;
        // The placeholder cannot be returned here: it takes the state as a third argument, which a
        // ScreenBuilder lacks, so callers must handle the null.
        default: return nullptr;
    }
}

engine::SceneObject& buildPlaceholderScreen(engine::Scene& scene, engine::SceneObject& templates,
                                            game::GameState state) {
    auto& panel = scene.createObject(std::string(game::toString(state)) + "Panel", &templates);
    // One function serves every state, so the panel has to be told which one it stands for.
    panel.addComponent<game::BasePanel>().state = state;
    return panel;
}

}  // namespace app

#pragma once
// The main menu screen: sky background, the cupcake title, Play, More games and Rate us, and
// the button menu.
#include "engine/core/Scene.h"

namespace app {

// Makes the main menu's panel template ("MainMenuPanel", with game::MainMenu) under
// `templates` and returns it. Objects: "Background", "Title", "PlayBtn", "MorefunBtn",
// "RateusBtn", "GalleryBtn", "Sparkle1".."Sparkle3", and the button menu (see ButtonMenuBuilder.h).
engine::SceneObject& buildMainMenuScreen(engine::Scene& scene, engine::SceneObject& templates);

}  // namespace app

#pragma once
// Builders of the screen panels. Each makes its panel's template object (left inactive; the
// navigation copies it for every visit) under `templates` and returns it.
#include "engine/core/Scene.h"
#include "game/shell/GameState.h"

namespace app {

using ScreenBuilder = engine::SceneObject& (*)(engine::Scene& scene, engine::SceneObject& templates);

// The builder of a screen, or nullptr while that screen has none yet.
ScreenBuilder screenBuilderFor(game::GameState state);

// A panel that shows nothing, for a screen that has no builder yet.
engine::SceneObject& buildPlaceholderScreen(engine::Scene& scene, engine::SceneObject& templates,
                                            game::GameState state);

}  // namespace app

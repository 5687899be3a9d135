#pragma once
// The game's scene, assembled in code: what an editor would keep in a scene file. One small
// builder per screen (app/screens/) makes that screen's panel template; this file puts the
// game-wide objects and the navigation around them.
#include "engine/core/Scene.h"

namespace app {

// Builds the whole scene. Used as the engine's scene builder, so a reload builds it again (the
// game-wide objects then remove their second copies themselves).
void buildGameScene(engine::Scene& scene);

}  // namespace app

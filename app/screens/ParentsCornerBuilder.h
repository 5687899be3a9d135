#pragma once
// The parents' corner on the main menu: the small "ParentsBtn" in the top-left corner and the
// corner's card (game::ParentsCorner), hidden until the grown-ups' gate is passed.
//
// Objects by name (for scripts and tests): "ParentsCorner" with "CornerCard" ("CloseBtn",
// "ConsentSwitch", "MusicSwitch", "EffectsSwitch", "DeleteGalleryBtn", "PrivacyBtn",
// "CornerVersion"). Its PrivacyBtn shows the game's privacy policy (PrivacyPolicyBuilder.h).
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/shell/ParentsCorner.h"

namespace app {

game::ParentsCorner& buildParentsCorner(engine::Scene& scene, engine::SceneObject& menuPanel);

}  // namespace app

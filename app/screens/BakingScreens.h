#pragma once
// Builders of the four baking screens (mixing, flavours, pouring, oven). Each makes its panel's
// template under `templates` with its art, sounds and bound buttons, and returns it.
#include "engine/core/Scene.h"

namespace app {

engine::SceneObject& buildMixingScreen(engine::Scene& scene, engine::SceneObject& templates);
engine::SceneObject& buildFlavorsScreen(engine::Scene& scene, engine::SceneObject& templates);
engine::SceneObject& buildPouringScreen(engine::Scene& scene, engine::SceneObject& templates);
engine::SceneObject& buildOvenScreen(engine::Scene& scene, engine::SceneObject& templates);

}  // namespace app

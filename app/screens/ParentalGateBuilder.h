#pragma once
// The parental gate's object: game::ParentalGate with its card, over everything the game and
// the services draw.
//
// Objects by name (for scripts and tests): "ParentalGate" (a root that survives scene loads)
// with "GateCard" (hidden until an ask): "GateBackdrop" (takes every touch), "GatePanel",
// "GateTitle", "GateQuestion", "GateAnswer1".."GateAnswer4" (each with its "Number") and
// "GateCloseBtn".
#include <cstdint>

#include "engine/core/Scene.h"
#include "engine/media/Texture.h"
#include "game/shell/ParentalGate.h"

namespace app {

game::ParentalGate& buildParentalGate(engine::Scene& scene, std::uint32_t seed);

// The dim veil the gate's card lies on, stretched over any screen; other grown-ups' cards share it.
engine::TexturePtr grownUpsBackdrop();

}  // namespace app

#pragma once
// The game's privacy policy (game::PrivacyPolicyView) on a card in the grown-ups' style, over
// the parents' corner and the services' pop-ups, under the gate.
//
// Objects by name (for scripts and tests): "PrivacyPolicy" (a root that survives scene loads)
// with "PrivacyCard" (hidden until shown): "PrivacyBackdrop" (takes every touch that misses
// the card), "PrivacyPanel" with "PrivacyText" (its lines "Line1", "Line2", ...),
// "PrivacyUpBtn", "PrivacyDownBtn", "PrivacyLinkBtn" and "PrivacyCloseBtn".
#include "engine/core/Scene.h"
#include "game/shell/PrivacyPolicyView.h"

namespace app {

game::PrivacyPolicyView& buildPrivacyPolicy(engine::Scene& scene);

}  // namespace app

/*
 * Blends two plain angles into localRotation, so 350 to 10 turns back through 180, not across 360.
 */
#include "engine/ui/TweenRotation.h"

#include "engine/core/SceneObject.h"

namespace ui {

TweenRotation::TweenRotation(const TweenDef& def, float from, float to) : Behaviour(def), from(from), to(to) {}

void TweenRotation::apply(float t) { object().transform.localRotation = engine::lerp(from, to, t); }

}  // namespace ui

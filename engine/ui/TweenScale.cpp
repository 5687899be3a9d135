/*
 * Writes the blend of two Vec3 scales to the object's localScale, replacing the scale it had.
 */
#include "engine/ui/TweenScale.h"

#include "engine/core/SceneObject.h"

namespace ui {

TweenScale::TweenScale(const TweenDef& def, engine::Vec3 from, engine::Vec3 to) : Behaviour(def), from(from), to(to) {}

void TweenScale::apply(float t) { object().transform.localScale = engine::lerp(from, to, t); }

}  // namespace ui

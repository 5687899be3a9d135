/*
 * Blends `from` and `to` by t and writes the result, clamped to 0..1, to each Widget component on
 * the object.
 */
#include "engine/ui/TweenAlpha.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Widget.h"

namespace ui {

TweenAlpha::TweenAlpha(const TweenDef& def, float from, float to) : Behaviour(def), from(from), to(to) {}

void TweenAlpha::apply(float t) {
    const float a = engine::lerp(from, to, t);
    for (Widget* w : object().getComponents<Widget>()) w->alpha = a < 0 ? 0 : (a > 1 ? 1 : a);
}

}  // namespace ui

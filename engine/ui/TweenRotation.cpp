#include "engine/ui/TweenRotation.h"

#include "engine/core/SceneObject.h"

namespace ui {

TweenRotation::TweenRotation(const TweenDef& def, float from, float to) : from(from), to(to) {
    duration = def.duration;
    delay = def.delay;
    ease = def.ease;
    style = def.style;
    setEnabled(def.enabled);
}

void TweenRotation::apply(float t) { object().transform.localRotation = engine::lerp(from, to, t); }

void TweenRotation::describe(engine::Operations<TweenRotation>& ops) {
    ops.add("PlayForward", &Tween::PlayForward);
    ops.add("PlayReverse", &Tween::PlayReverse);
    ops.add("ResetToBeginning", &Tween::ResetToBeginning);
    ops.add("Toggle", &Tween::Toggle);
}

}  // namespace ui

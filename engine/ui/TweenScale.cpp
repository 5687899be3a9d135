#include "engine/ui/TweenScale.h"

#include "engine/core/SceneObject.h"

namespace ui {

TweenScale::TweenScale(const TweenDef& def, engine::Vec3 from, engine::Vec3 to) : from(from), to(to) {
    duration = def.duration;
    delay = def.delay;
    ease = def.ease;
    style = def.style;
    setEnabled(def.enabled);
}

void TweenScale::apply(float t) { object().transform.localScale = engine::lerp(from, to, t); }

void TweenScale::describe(engine::Operations<TweenScale>& ops) {
    ops.add("PlayForward", &Tween::PlayForward);
    ops.add("PlayReverse", &Tween::PlayReverse);
    ops.add("ResetToBeginning", &Tween::ResetToBeginning);
    ops.add("Toggle", &Tween::Toggle);
}

}  // namespace ui

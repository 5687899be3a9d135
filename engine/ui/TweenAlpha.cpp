#include "engine/ui/TweenAlpha.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Widget.h"

namespace ui {

TweenAlpha::TweenAlpha(const TweenDef& def, float from, float to) : from(from), to(to) {
    duration = def.duration;
    delay = def.delay;
    ease = def.ease;
    style = def.style;
    setEnabled(def.enabled);
}

void TweenAlpha::apply(float t) {
    const float a = engine::lerp(from, to, t);
    for (Widget* w : object().getComponents<Widget>()) w->alpha = a < 0 ? 0 : (a > 1 ? 1 : a);
}

void TweenAlpha::describe(engine::Operations<TweenAlpha>& ops) {
    ops.add("PlayForward", &Tween::PlayForward);
    ops.add("PlayReverse", &Tween::PlayReverse);
    ops.add("ResetToBeginning", &Tween::ResetToBeginning);
    ops.add("Toggle", &Tween::Toggle);
}

}  // namespace ui

/*
 * Drives the object's localPosition between two points; Begin reuses or adds a tween and restarts
 * it from the present position.
 */
#include "engine/ui/TweenPosition.h"

namespace ui {

TweenPosition::TweenPosition(const TweenDef& def, engine::Vec3 from, engine::Vec3 to)
    : Behaviour(def), from(from), to(to) {}

void TweenPosition::apply(float t) { object().transform.localPosition = engine::lerp(from, to, t); }

TweenPosition& TweenPosition::Begin(engine::SceneObject& object, float duration, engine::Vec3 target) {
    TweenPosition* tween = object.getComponent<TweenPosition>();
    // Added disabled, with both ends at the present position, so it has nothing to play until the
    // fields below are set.
    if (!tween)
        tween = &object.addComponent<TweenPosition>(TweenDef{.enabled = false}, object.transform.localPosition,
                                                    object.transform.localPosition);
    tween->from = object.transform.localPosition;
    tween->to = target;
    tween->duration = duration;
    tween->delay = 0;
    tween->ease = Ease::Linear;
    tween->style = TweenStyle::Once;
    // A reused tween may still carry bindings from an earlier move.
    tween->onFinished.clear();
    tween->PlayForward();
    tween->ResetToBeginning();
    if (duration <= 0) {
        tween->sample(1.0f);
        tween->setEnabled(false);
    }
    return *tween;
}

}  // namespace ui

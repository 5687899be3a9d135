#pragma once
// Animates the object's local position (UI units).
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Tween.h"

namespace ui {

class TweenPosition : public engine::Behaviour<TweenPosition, Tween> {
public:
    TweenPosition() = default;
    TweenPosition(const TweenDef& def, engine::Vec3 from, engine::Vec3 to);

    engine::Vec3 from{};
    engine::Vec3 to{};

    // Moves `object` from where it is now to the local position `target` over `duration`
    // seconds, once, linearly, with no delay and no onFinished bindings. Uses the object's
    // first TweenPosition (adds one when there is none), as the screens expect: their own
    // numbered position tweens come after it. A duration of 0 or less puts the object at the
    // target at once and leaves the tween disabled.
    static TweenPosition& Begin(engine::SceneObject& object, float duration, engine::Vec3 target);

protected:
    void apply(float t) override;
};

}  // namespace ui

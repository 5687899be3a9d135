#pragma once
// An endless gentle pulse: from the moment it is enabled, the object scales to `bigScale` over
// 0.5 s (linearly), then back to `normalScale` over 0.5 s, and so on for as long as it exists.
// Each enable starts over with a fresh move to `bigScale` from the scale the object has then.
//
// The moves are requests to the scripted "scale to" (ui::ScaleTo), which calls ToBigDone and
// ToNormalDone by name on arrival.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/ScaleTo.h"

namespace game {

class ScaleUpDown : public engine::Behaviour<ScaleUpDown> {
public:
    static void describe(engine::Operations<ScaleUpDown>& ops);

    engine::Vec3 bigScale{0.9f, 0.9f, 0.9f};         // scene setting (smaller than normal by default: a soft squeeze)
    engine::Vec3 normalScale = engine::Vec3::one();  // scene setting

    void onEnable() override;

    void ToBig();
    void ToBigDone() { ToNormal(); }
    void ToNormal();
    void ToNormalDone() { ToBig(); }

    // The arguments of the request in flight.
    const ui::TweenArgs& request() const { return ht; }

private:
    void scaleTo(engine::Vec3 scale, const char* onComplete);
    ui::TweenArgs ht;
};

}  // namespace game

/*
 * A tween that drives localScale; both ends start at one, so a default-made tween holds the object
 * at its unscaled size.
 */
#pragma once
// Animates the object's local scale.
#include "engine/core/Math.h"
#include "engine/ui/Tween.h"

namespace ui {

class TweenScale : public engine::Behaviour<TweenScale, Tween> {
public:
    TweenScale() = default;
    TweenScale(const TweenDef& def, engine::Vec3 from, engine::Vec3 to);

    engine::Vec3 from = engine::Vec3::one();
    engine::Vec3 to = engine::Vec3::one();

protected:
    void apply(float t) override;
};

}  // namespace ui

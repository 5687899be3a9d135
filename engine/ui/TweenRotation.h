#pragma once
// Animates the object's local rotation about z (degrees).
#include "engine/ui/Tween.h"

namespace ui {

class TweenRotation : public engine::Behaviour<TweenRotation, Tween> {
public:
    TweenRotation() = default;
    TweenRotation(const TweenDef& def, float from, float to);

    float from = 0.0f;  // degrees
    float to = 0.0f;

protected:
    void apply(float t) override;
};

}  // namespace ui

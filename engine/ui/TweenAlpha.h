#pragma once
// Animates the alpha of every widget on the object.
// With no widget on the object it changes nothing.
#include "engine/ui/Tween.h"

namespace ui {

class TweenAlpha : public engine::Behaviour<TweenAlpha, Tween> {
public:
    TweenAlpha() = default;
    TweenAlpha(const TweenDef& def, float from, float to);

    float from = 1.0f;
    float to = 1.0f;

protected:
    void apply(float t) override;
};

}  // namespace ui

#pragma once
// Restarts a set of tweens each time its object is shown: every scale tween, then every
// position, rotation and alpha tween, each in list order, is reset to its beginning and played
// forward.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/TweenScale.h"

namespace services {

class KivResetAndPlayComponents : public engine::Behaviour<KivResetAndPlayComponents> {
public:
    std::vector<engine::Ref<ui::TweenScale>> tweenScaleComponents;
    std::vector<engine::Ref<ui::TweenPosition>> tweenPositionComponents;
    std::vector<engine::Ref<ui::TweenRotation>> tweenRotationComponents;
    std::vector<engine::Ref<ui::TweenAlpha>> tweenAlphaComponents;

    void onEnable() override;
};

}  // namespace services

/*
 * One template serves the four lists, as each holds a different tween class.
 */
#include "services/KivResetAndPlayComponents.h"

namespace services {

namespace {
template <class T>
void restart(const std::vector<engine::Ref<T>>& tweens) {
    for (const auto& tween : tweens) {
        if (!tween) continue;  // a tween that is gone is skipped
        // Reset comes first, so that play starts from the beginning, not from where it stopped.
        tween->ResetToBeginning();
        tween->PlayForward();
    }
}
}  // namespace

void KivResetAndPlayComponents::onEnable() {
    restart(tweenScaleComponents);
    restart(tweenPositionComponents);
    restart(tweenRotationComponents);
    restart(tweenAlphaComponents);
}

}  // namespace services

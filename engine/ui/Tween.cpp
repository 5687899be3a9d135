#include "engine/ui/Tween.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace ui {

Tween::Tween(const TweenDef& def) : duration(def.duration), delay(def.delay), ease(def.ease), style(def.style) {
    setEnabled(def.enabled);
}

void Tween::play(bool forward) {
    direction_ = forward ? 1.0f : -1.0f;
    setEnabled(true);
}

void Tween::ResetToBeginning() {
    started_ = false;
    delayLeft_ = 0;
    factor_ = direction_ > 0 ? 0.0f : 1.0f;
    sample(factor_);
}

void Tween::sample(float factor) { apply(ui::ease(ease, factor)); }

bool Tween::step(float& dt) {
    if (!started_) {
        // The delay is read when the tween first runs, so a delay set just before playing counts.
        started_ = true;
        delayLeft_ = delay > 0 ? delay : 0;
    }
    if (delayLeft_ > 0) {
        const float used = dt < delayLeft_ ? dt : delayLeft_;
        delayLeft_ -= used;
        dt -= used;
        if (delayLeft_ > 0) return false;
    }
    if (duration <= 0) {
        factor_ = direction_ > 0 ? 1.0f : 0.0f;
        sample(factor_);
        if (style == TweenStyle::Once) return true;
        dt = 0;  // a looping tween of no length holds its end value instead of spinning
        return false;
    }
    while (dt > 0) {
        const float end = direction_ > 0 ? 1.0f : 0.0f;
        const float timeToEnd = std::abs(end - factor_) * duration;
        if (dt < timeToEnd) {
            factor_ += direction_ * dt / duration;
            dt = 0;
            break;
        }
        dt -= timeToEnd;
        factor_ = end;
        if (style == TweenStyle::Once) {
            sample(factor_);
            return true;
        }
        if (style == TweenStyle::Loop) {
            factor_ = 1.0f - end;
        } else {
            direction_ = -direction_;
        }
        if (timeToEnd <= 0 && dt <= 0) break;
    }
    sample(factor_);
    return false;
}

void Tween::update() {
    float dt = engine().time().deltaTime;
    if (step(dt)) {
        // Disabled before the handlers run, so that they may play it again.
        setEnabled(false);
        callBindings(onFinished, &object());
    }
}

}  // namespace ui

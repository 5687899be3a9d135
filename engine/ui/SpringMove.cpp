/*
 * Eases an object's local position towards a target and shifts the clip offset of a ScrollView on
 * the same object by the opposite amount. Begin sets up the move, step advances it, and update
 * ends it and calls the bindings.
 */
#include "engine/ui/SpringMove.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/ScrollView.h"

namespace ui {

SpringMove& SpringMove::Begin(engine::SceneObject& object, engine::Vec3 target, float strength) {
    SpringMove* s = object.getComponent<SpringMove>();
    if (!s) s = &object.addComponent<SpringMove>();
    s->target = target;
    s->strength = strength;
    s->onFinished.clear();
    s->arrived_ = false;
    s->setEnabled(true);
    return *s;
}

bool SpringMove::step(float dt) {
    if (arrived_ || dt <= 0) return false;
    auto& t = object().transform;
    const engine::Vec3 before = t.localPosition;
    const engine::Vec3 remaining = target - before;
    // The exponential makes the path independent of frame rate: two steps of dt / 2 leave the same
    // distance as one of dt. Strength 8 at dt 0.1 covers about 0.55 of the way; zero or less jumps
    // there at once.
    const float k = strength > 0 ? 1.0f - std::exp(-strength * dt) : 1.0f;
    engine::Vec3 after = before + remaining * k;
    const engine::Vec3 left = target - after;
    const bool close = std::sqrt(left.x * left.x + left.y * left.y + left.z * left.z) < 0.5f;
    if (close) after = target;
    t.localPosition = after;
    if (ScrollView* view = object().getComponent<ScrollView>()) {
        // The window stays where it is on screen while the panel moves under it.
        view->clipOffset = view->clipOffset - (after - before).xy();
    }
    if (after == target) {
        arrived_ = true;
        return true;
    }
    return false;
}

void SpringMove::update() {
    if (step(engine().time().deltaTime)) {
        // Disabled before the bindings run, so a handler that calls Begin leaves it enabled.
        setEnabled(false);
        callBindings(onFinished, &object());
    }
}

}  // namespace ui

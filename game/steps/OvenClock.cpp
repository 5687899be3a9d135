/*
 * Counts a label down from a given time, redrawing it each frame until nothing is left.
 */
#include "game/steps/OvenClock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"

namespace game {

void OvenClock::describe(engine::Operations<OvenClock>& ops) { ops.add("StartCounting", &OvenClock::StartCounting); }

std::string OvenClock::reading(float seconds) {
    // The small offset absorbs float error: 4.00005 still reads 0:04, while 4.2 rounds up to 0:05.
    const int whole = std::max(0, static_cast<int>(std::ceil(seconds - 1e-4f)));
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

void OvenClock::StartCounting(float seconds) {
    left_ = std::max(0.0f, seconds);
    show();
}

void OvenClock::update() {
    if (left_ <= 0) return;
    // Clamping makes a long last frame land exactly on zero, where the check above ends the
    // redrawing.
    left_ = std::max(0.0f, left_ - engine().time().deltaTime);
    show();
}

void OvenClock::show() {
    if (auto* label = object().getComponent<ui::Label>()) label->setText(reading(left_));
}

}  // namespace game

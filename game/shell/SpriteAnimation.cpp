/*
 * Steps through a picture list by deadline: each frame shown sets the clock time after which
 * update() may move on. The component's enabled flag is the play state, so a finished one-shot, an
 * empty list or an absent Picture simply disables it. Play(), ResetToBeginning() and update() all
 * draw through UpdateSprite().
 */
#include "game/shell/SpriteAnimation.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace game {

void SpriteAnimation::describe(engine::Operations<SpriteAnimation>& ops) {
    ops.add("Play", &SpriteAnimation::Play);
    ops.add("Pause", &SpriteAnimation::Pause);
    ops.add("ResetToBeginning", &SpriteAnimation::ResetToBeginning);
}

int SpriteAnimation::RepeatIndex(int val, int max) {
    // With a max of 0 the loops below would never end.
    if (max < 1) return 0;
    while (val < 0) val += max;
    while (val >= max) val -= max;
    return val;
}

float SpriteAnimation::clock() const {
    const engine::Time& t = engine().time();
    return static_cast<float>(ignoreTimeScale ? t.unscaledTime : t.time);
}

void SpriteAnimation::Play() {
    if (frames.empty()) return;
    // Only a stopped one-shot at its end starts over; a paused one plays on where it stood.
    if (!enabled() && !loop && outside(mIndex + step())) mIndex = firstIndex();
    setEnabled(true);
    UpdateSprite();
}

void SpriteAnimation::ResetToBeginning() {
    mIndex = firstIndex();
    UpdateSprite();
}

void SpriteAnimation::update() {
    if (frames.empty()) {
        setEnabled(false);
        return;
    }
    if (framerate == 0) return;
    const float now = clock();
    if (!(mUpdate < now)) return;
    mUpdate = now;
    const int next = mIndex + step();
    // mIndex stays on the last frame, which is how Play() tells a finished one-shot from a paused
    // one.
    if (!loop && outside(next)) {
        setEnabled(false);
        return;
    }
    // Playing backwards from frame 0 of 8, next is -1 and wraps to 7.
    mIndex = RepeatIndex(next, static_cast<int>(frames.size()));
    UpdateSprite();
}

void SpriteAnimation::UpdateSprite() {
    if (!mImage) {
        mImage = object().getComponent<ui::Picture>();
        if (!mImage) {
            setEnabled(false);
            return;
        }
    }
    // At 20 frames per second the next step is due in 0.05 s; the absolute value keeps the
    // deadline ahead for negative rates too.
    if (framerate != 0) mUpdate = clock() + std::abs(1.0f / static_cast<float>(framerate));
    if (outside(mIndex)) return;  // no frames (a reset of an empty animation)
    mImage->setPicture(frames[static_cast<std::size_t>(mIndex)]);
}

}  // namespace game

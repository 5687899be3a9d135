/*
 * Turns press and release calls into one-frame edges (down_, up_) over a lasting held state.
 * beginFrame must run before the frame's presses arrive, or it wipes their edges.
 */
#include "engine/core/Input.h"

namespace engine {

void Input::beginFrame() {
    down_.fill(false);
    up_.fill(false);
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    // Touches that ended last frame are gone; the others stand still until the platform moves them.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled; });
    for (auto& t : touches_) {
        t.phase = Touch::Phase::Stationary;
        t.deltaPosition = {};
    }
}

void Input::pressKey(Key key) {
    // The old held state decides the edge, so it is tested before being overwritten: a repeated
    // press while held sets no second edge.
    if (!held_[index(key)]) down_[index(key)] = true;
    held_[index(key)] = true;
}

void Input::releaseKey(Key key) {
    if (held_[index(key)]) up_[index(key)] = true;
    held_[index(key)] = false;
}

void Input::pressMouse(int button) {
    if (!valid(button)) return;
    if (!mouseHeld_[button]) mouseDown_[button] = true;
    mouseHeld_[button] = true;
}

void Input::releaseMouse(int button) {
    if (!valid(button)) return;
    // A press and release within one frame leave both edges set and the button not held.
    if (mouseHeld_[button]) mouseUp_[button] = true;
    mouseHeld_[button] = false;
}

}  // namespace engine

/*
 * Spreads a script of key and pointer actions over successive frames. The calls that build the
 * script only append groups to a queue; nothing reaches an Input until applyNextFrame takes the
 * oldest group and replays it in order. One such call is one step of the script, so a key press
 * needs two of them to complete.
 */
#include "engine/platform/ScriptedInput.h"

namespace engine {

void ScriptedInput::pressKey(Key key) {
    queue({{Action::KeyDown, key}});
    queue({{Action::KeyUp, key}});
}

void ScriptedInput::tap(Vec2 position) {
    pointerDown(position);
    pointerUp();
}

void ScriptedInput::quickTap(Vec2 position) {
    lastPosition_ = position;
    // The move comes first in the group, so the position is set before the button goes down.
    queue({{Action::MouseMove, Key::Back, position},
           {Action::MouseDown, Key::Back, position},
           {Action::MouseUp, Key::Back, position}});
}

void ScriptedInput::pointerDown(Vec2 position) {
    lastPosition_ = position;
    queue({{Action::MouseMove, Key::Back, position}, {Action::MouseDown, Key::Back, position}});
}

void ScriptedInput::pointerMove(Vec2 position) {
    lastPosition_ = position;
    queue({{Action::MouseMove, Key::Back, position}});
}

// A release carries no position of its own, so it reuses the one the last pointer call stored.
void ScriptedInput::pointerUp() { queue({{Action::MouseUp, Key::Back, lastPosition_}}); }

void ScriptedInput::idleFrame() { queue({}); }

void ScriptedInput::applyNextFrame(Input& input) {
    if (frames_.empty()) return;
    auto frame = std::move(frames_.front());
    frames_.pop_front();
    for (auto& a : frame) {
        switch (a.kind) {
            case Action::KeyDown: input.pressKey(a.key); break;
            case Action::KeyUp: input.releaseKey(a.key); break;
            case Action::MouseDown: input.pressMouse(0); break;
            case Action::MouseMove: input.setMousePosition(a.position); break;
            case Action::MouseUp: input.releaseMouse(0); break;
        }
    }
}

}  // namespace engine

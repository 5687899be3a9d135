#pragma once
// Scripted key and pointer actions, queued one frame's group at a time and applied to
// engine::Input when a platform fills a frame's input. Both platforms carry one, so a script of
// player actions drives the window and the headless game alike.
#include <deque>
#include <vector>

#include "engine/core/Input.h"

namespace engine {

class ScriptedInput {
public:
    // The key goes down on the next frame and up on the frame after.
    void pressKey(Key key);
    // Mouse button 0 down at `position` (screen pixels, origin bottom-left) on the next frame,
    // up on the frame after.
    void tap(Vec2 position);
    // Down and up again at `position` within the next frame (a touchpad tap, a slow frame).
    void quickTap(Vec2 position);
    // Each call takes one frame of its own, after the frames already queued.
    void pointerDown(Vec2 position);
    void pointerMove(Vec2 position);
    void pointerUp();
    // A frame with no action: what follows it waits one frame longer.
    void idleFrame();

    // Applies the next frame's group, if any.
    void applyNextFrame(Input& input);
    bool empty() const { return frames_.empty(); }
    void clear() { frames_.clear(); }

private:
    struct Action {
        enum Kind { KeyDown, KeyUp, MouseDown, MouseMove, MouseUp } kind;
        Key key = Key::Back;
        Vec2 position{};
    };
    void queue(std::vector<Action> frame) { frames_.push_back(std::move(frame)); }

    std::deque<std::vector<Action>> frames_;  // one group per frame, applied whole
    Vec2 lastPosition_{};
};

}  // namespace engine

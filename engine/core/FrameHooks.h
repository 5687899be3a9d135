#pragma once
// Systems that take part in every frame (UI input, trigger contacts, web requests, audio)
// implement the hooks they need and are added to the engine with Engine::addHooks.
//
// Frame order: platform.beginFrame, beforeUpdate, starts, updates, delayed calls, step
// routines, afterUpdate, late updates, render (platform.endFrame), end-of-frame routines,
// endOfFrame hooks, destroy.
//
// Within each phase the hooks run by hookOrder(), lowest first; hooks of the same order run in
// the order they were added.

namespace engine {

// Orders of the hooks that must run before the others.
inline constexpr int kHookOrderPointer = -20;  // reads this frame's pointer and clicks the controls under it
inline constexpr int kHookOrderOverlay = -10;  // an overlay over everything (it may take the input from the rest)

class FrameHooks {
public:
    virtual ~FrameHooks() = default;
    virtual void beforeUpdate() {}
    virtual void afterUpdate() {}
    virtual void endOfFrame() {}
    // Read once, when the hooks are added.
    virtual int hookOrder() const { return 0; }
};

}  // namespace engine

#pragma once
// Systems that take part in every frame (UI input, trigger contacts, web requests, audio)
// implement the hooks they need and are added to the engine with Engine::addHooks.
//
// Frame order: platform.beginFrame, beforeUpdate, starts, updates, delayed calls, step
// routines, afterUpdate, late updates, render (platform.endFrame), end-of-frame routines,
// endOfFrame hooks, destroy.

namespace engine {

class FrameHooks {
public:
    virtual ~FrameHooks() = default;
    virtual void beforeUpdate() {}
    virtual void afterUpdate() {}
    virtual void endOfFrame() {}
};

}  // namespace engine

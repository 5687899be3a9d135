/*
 * Runs coroutines from wait to wait. start() takes over the coroutine frame and runs it at once to
 * its first wait; each co_await stores a RoutineWait in the promise, and the timed and
 * end-of-frame passes resume the tasks whose wait is over. The shared RoutineState outlives the
 * coroutine frame, so a RoutineHandle can still be asked after the routine is gone.
 */
#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

// The child runs under the same owner as the awaiting routine and becomes a task of its own.
// Returning false from await_suspend resumes the awaiting routine immediately.
bool Routine::ChildAwaiter::await_suspend(Handle h) {
    auto& promise = h.promise();
    RoutineHandle handle = Engine::current().routines().start(*promise.owner, std::move(*child));
    if (handle.isDone()) return false;  // finished without waiting: go straight on
    // The lambda holds its own handle to the shared state, so polling stays valid after the
    // child's frame is destroyed.
    promise.wait = {RoutineWait::Kind::Until, 0, Engine::current().time().frameCount,
                    [handle] { return handle.isDone(); }};
    return true;
}

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown exception";
    }
}

void Routine::WaitAwaiter::await_suspend(Handle h) {
    const Time& time = Engine::current().time();
    wait.frame = time.frameCount;
    // Until now the field held a duration; here it becomes a deadline. Waiting 0.5 seconds at game
    // time 12 gives 12.5.
    if (wait.kind == RoutineWait::Kind::GameSeconds) wait.until += time.time;
    h.promise().wait = std::move(wait);
}

Routine::WaitAwaiter waitSeconds(float seconds) { return {{RoutineWait::Kind::GameSeconds, seconds}}; }
Routine::WaitAwaiter endOfFrame() { return {{RoutineWait::Kind::EndOfFrame}}; }
Routine::WaitAwaiter nextFrame() { return {{RoutineWait::Kind::NextFrame}}; }

RoutineScheduler::~RoutineScheduler() { stopAll(); }

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    h.promise().owner = &owner;
    auto state = h.promise().state;
    RoutineHandle handle(state);
    // A routine that finishes before its first wait never enters tasks_, so its frame is destroyed
    // here.
    if (!step(h)) {
        h.destroy();
        return handle;
    }
    tasks_.push_back({Ref<Component>(owner), &owner, h});
    return handle;
}

bool RoutineScheduler::step(Routine::Handle h) {
    ++resuming_;
    h.resume();
    --resuming_;
    auto& promise = h.promise();
    // The promise is still readable after the routine ends because final_suspend suspends; the
    // caller destroys the frame afterwards. An exception also ends the routine, leaving its text
    // in failure.
    if (!promise.failure.empty()) {
        log_.error("Step routine of " + (promise.owner ? promise.owner->typeName() : std::string("?")) +
                   " stopped: " + promise.failure);
    }
    if (h.done()) {
        promise.state->done = true;
        return false;
    }
    return true;
}

bool RoutineScheduler::ready(const RoutineWait& wait, bool endOfFramePass) const {
    using K = RoutineWait::Kind;
    // A wait for the end of frame 10 can be met in frame 10 itself. The other kinds need a later
    // frame, so a NextFrame wait begun in frame 10 is over in frame 11 at the earliest.
    if (endOfFramePass) return wait.kind == K::EndOfFrame && wait.frame <= time_.frameCount;
    if (wait.kind == K::EndOfFrame || wait.frame >= time_.frameCount) return false;
    switch (wait.kind) {
        case K::NextFrame: return true;
        case K::GameSeconds: return time_.time + kTimeEpsilon >= wait.until;
        case K::Until: return !wait.ready || wait.ready();
        case K::EndOfFrame: return false;
    }
    return false;
}

void RoutineScheduler::finish(Task& task) {
    if (task.handle) {
        task.handle.promise().state->done = true;
        task.handle.destroy();
        // The empty handle marks the slot as dead. resume() erases such slots only after its loop,
        // so indices hold during the pass.
        task.handle = {};
    }
}

void RoutineScheduler::resume(bool endOfFramePass) {
    // Routines started during this pass have run to their first wait already; leave them.
    std::size_t count = tasks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Task& task = tasks_[i];
        if (!task.handle) continue;
        auto& promise = task.handle.promise();
        // An owner that has been destroyed reads as null through its Ref, which ends the routine
        // without resuming it.
        if (promise.state->stopped || !task.owner.get()) {
            finish(tasks_[i]);
            continue;
        }
        if (!ready(promise.wait, endOfFramePass)) continue;
        Routine::Handle h = task.handle;
        bool running = step(h);  // may push new tasks: tasks_ may reallocate
        if (!running) {
            tasks_[i].handle = {};
            h.destroy();
        }
    }
    std::erase_if(tasks_, [](const Task& t) { return !t.handle; });
}

void RoutineScheduler::resumeTimed() { resume(false); }
void RoutineScheduler::resumeEndOfFrame() { resume(true); }

void RoutineScheduler::stopOwnedBy(const Component& owner) {
    // Marked only: the routine may be the one running right now; passes remove it.
    for (auto& t : tasks_)
        if (t.ownerKey == &owner && t.handle) {
            t.handle.promise().state->stopped = true;
            // Setting done now lets a routine or handle that waits on this one see it as finished
            // before the frame is destroyed.
            t.handle.promise().state->done = true;
        }
}

void RoutineScheduler::stopAll() {
    for (auto& t : tasks_) finish(t);
    tasks_.clear();
}

}  // namespace engine

#pragma once
// Step routines: C++20 coroutines that wait for game time, the end of the frame, the next
// frame, another routine, or anything with `bool isDone() const` (a web request), and resume
// on the main thread on a later frame.
//
//   Routine Decoration::Capture() {
//       co_await endOfFrame();
//       ...
//       co_await waitSeconds(0.1f);
//   }
//   startRoutine(Capture());
//
// A routine belongs to the component that started it and ends with it (see Component).
#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Component;
class Log;
struct Time;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { NextFrame, GameSeconds, EndOfFrame, Until };
    Kind kind = Kind::NextFrame;
    double until = 0;
    long frame = 0;               // frame in which the wait began
    std::function<bool()> ready;  // for Until
};

struct RoutineState {
    bool done = false;
    bool stopped = false;
};

template <class T>
concept Pollable = requires(const T& t) {
    { t.isDone() } -> std::convertible_to<bool>;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // Awaiters record their wait in the promise; the scheduler checks it every frame.
    struct WaitAwaiter {
        RoutineWait wait;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h);
        void await_resume() const noexcept {}
    };
    struct ChildAwaiter {
        Routine* child;  // lives in the awaiting routine's frame until resumed
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle h);
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineWait wait;
        std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
        Component* owner = nullptr;  // set when started
        std::string failure;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        WaitAwaiter await_transform(WaitAwaiter a) { return a; }
        ChildAwaiter await_transform(Routine&& child) { return ChildAwaiter{&child}; }
        template <Pollable P>
        WaitAwaiter await_transform(P& pollable) {
            const P* p = &pollable;
            return WaitAwaiter{{RoutineWait::Kind::Until, 0, 0, [p] { return static_cast<bool>(p->isDone()); }}};
        }
    };

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Waits. Game-time waits stall while the time scale is 0.
Routine::WaitAwaiter waitSeconds(float seconds);
Routine::WaitAwaiter endOfFrame();
Routine::WaitAwaiter nextFrame();

// Observes a started routine; empty handles read as done.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}
    bool isDone() const { return !state_ || state_->done; }
    void stop() {
        if (state_) state_->stopped = true;
    }

private:
    std::shared_ptr<RoutineState> state_;
};

// Owns and resumes every running routine of one engine.
class RoutineScheduler {
public:
    explicit RoutineScheduler(Log& log, const Time& time) : log_(log), time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle start(Component& owner, Routine routine);
    // Resumes routines whose frame, game-time, unscaled or polled wait is over.
    void resumeTimed();
    // Resumes routines waiting for the end of the frame.
    void resumeEndOfFrame();
    void stopOwnedBy(const Component& owner);
    void stopAll();
    std::size_t size() const { return tasks_.size(); }

private:
    struct Task {
        Ref<Component> owner;
        const Component* ownerKey;
        Routine::Handle handle;
    };
    bool ready(const RoutineWait& wait, bool endOfFramePass) const;
    // Runs the routine to its next wait; false once it has finished.
    bool step(Routine::Handle h);
    void resume(bool endOfFramePass);
    void finish(Task& task);

    Log& log_;
    const Time& time_;
    std::vector<Task> tasks_;
    int resuming_ = 0;
};

}  // namespace engine

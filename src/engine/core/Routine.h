#pragma once
// Routines: C++20 coroutines resumed by the frame loop, owned by the component that starts them.
//
//   Routine Blink() { for (;;) { co_await WaitForSeconds(1); Toggle(); } }
//   StartRoutine(Blink());   // runs up to the first wait before returning
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Component;
struct RoutineState;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, Frame, GameTime, RealTime, EndOfFrame, FixedStep, Condition };
    Kind kind = Kind::None;
    double until = 0;              // GameTime / RealTime deadline
    int64_t eligibleFrame = 0;     // first frame in which it may resume
    int64_t fixedStep = 0;         // FixedStep: resumes after a later step than this
    std::function<bool()> ready;   // Condition
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        RoutineState* state = nullptr;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

    // Awaiting a routine starts it under the same owner and waits for its end.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

// The shared record of one started routine.
struct RoutineState {
    Routine::Handle handle;
    Component* owner = nullptr;
    bool done = false;
    bool stopped = false;
    bool running = false;
};

// A started routine; awaiting it waits for its end.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool valid() const { return state_ != nullptr; }
    // Finished or stopped.
    bool done() const { return !state_ || state_->done || state_->stopped; }
    const std::shared_ptr<RoutineState>& state() const { return state_; }
    bool operator==(const RoutineHandle& o) const { return state_ == o.state_; }

    bool await_ready() const noexcept { return done(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}

private:
    std::shared_ptr<RoutineState> state_;
};

// Base of the waits: each sets the suspended routine's RoutineWait.
struct RoutineAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

// Resumes in the next frame.
struct NextFrame : RoutineAwaiter {
    void await_suspend(Routine::Handle h) const;
};
// Resumes once this many seconds of game time have passed.
struct WaitForSeconds : RoutineAwaiter {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Routine::Handle h) const;
};
// Resumes once this many seconds of unscaled time have passed.
struct WaitForSecondsRealtime : RoutineAwaiter {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Routine::Handle h) const;
};
// Resumes at the end of this frame, after rendering.
struct WaitForEndOfFrame : RoutineAwaiter {
    void await_suspend(Routine::Handle h) const;
};
// Resumes after the next fixed step's physics.
struct WaitForFixedUpdate : RoutineAwaiter {
    void await_suspend(Routine::Handle h) const;
};
// Resumes in the first later frame in which the condition holds; the base of other awaitables
// (an HTTP request waits as WaitUntil on its completion).
struct WaitUntil : RoutineAwaiter {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
};
struct WaitWhile : WaitUntil {
    explicit WaitWhile(std::function<bool()> c) : WaitUntil([c = std::move(c)] { return !c(); }) {}
};

}  // namespace engine

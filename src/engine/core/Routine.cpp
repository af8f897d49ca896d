/*
 * Fills the RoutineWait in a suspended routine's promise, which Runtime polls to decide when to
 * resume it. An awaiter clears the old wait, then sets a kind and the earliest frame. A Routine
 * owns its coroutine frame until StartRoutine takes it; awaiting one starts it as a child and
 * makes the parent wait on the child's handle.
 */
#include "engine/core/Routine.h"

#include "engine/core/Contain.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // The exception ends the routine; the frame goes on.
    LogContained(state ? state->owner : nullptr, "a routine");
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this == &o) return *this;
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = nullptr;
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

bool Routine::await_suspend(Handle parent) {
    Component* owner = parent.promise().state ? parent.promise().state->owner : nullptr;
    RoutineHandle child = Runtime::current().StartRoutine(owner, std::move(*this));
    if (child.done()) return false;  // finished in its first step: carry on at once
    child.await_suspend(parent);
    return true;
}

void RoutineHandle::await_suspend(Routine::Handle h) const {
    // The condition holds its own reference, so the record outlives this handle.
    auto st = state_;
    auto& w = h.promise().wait;
    w = {};
    w.kind = RoutineWait::Kind::Condition;
    w.eligibleFrame = Time::frameCount;  // the awaited one may end later this very frame
    w.ready = [st] { return !st || st->done || st->stopped; };
}

namespace {
RoutineWait& Reset(Routine::Handle h, RoutineWait::Kind kind) {
    auto& w = h.promise().wait;
    w = {};
    w.kind = kind;
    // Even WaitForSeconds(0) gives up the rest of this frame: awaited in frame 10, it resumes in
    // frame 11 at the earliest.
    w.eligibleFrame = Time::frameCount + 1;
    return w;
}
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const { Reset(h, RoutineWait::Kind::Frame); }

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    Reset(h, RoutineWait::Kind::GameTime).until = Time::time + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    Reset(h, RoutineWait::Kind::RealTime).until = Time::unscaledTime + seconds;
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
    // Resumes this frame, unless it is already the end of the frame.
    Reset(h, RoutineWait::Kind::EndOfFrame).eligibleFrame = Time::frameCount;
}

void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
    auto& w = Reset(h, RoutineWait::Kind::FixedStep);
    w.eligibleFrame = Time::frameCount;
    // Resuming needs a higher count than this, so a wait begun inside step 7 ends in step 8.
    w.fixedStep = Runtime::current().fixedStepCount();
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    Reset(h, RoutineWait::Kind::Condition).ready = condition;
}

}  // namespace engine

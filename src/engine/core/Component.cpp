/*
 * Holds the enable state of a component and passes routines and delayed calls on to the running
 * Runtime. setEnabled and AwakeAndEnable share onEnableCalled_, which pairs each OnDisable with an
 * earlier OnEnable however the component or its object is switched. Hooks run through Contained,
 * so a throwing hook does not stop the caller.
 */
#include "engine/core/Component.h"

#include "engine/core/Contain.h"
#include "engine/core/Runtime.h"

namespace engine {

const std::string& Component::name() const { return owner_->name; }
const std::string& Component::tag() const { return owner_->tag; }
bool Component::CompareTag(const std::string& t) const { return owner_ && owner_->tag == t; }

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyRequested_;
}

void Component::setEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Before Awake or on an inactive object only the flag changes; AwakeAndEnable reads it once
    // the object is active.
    if (!awoken_ || !owner_ || !owner_->activeInHierarchy()) return;
    if (value && !onEnableCalled_) {
        onEnableCalled_ = true;
        Contained(*this, "OnEnable", [this] { OnEnable(); });
    } else if (!value && onEnableCalled_) {
        onEnableCalled_ = false;
        Contained(*this, "OnDisable", [this] { OnDisable(); });
    }
}

void Component::AwakeAndEnable() {
    if (!awoken_) {
        // Set before the call, so a hook that throws or re-enters here does not run Awake twice.
        awoken_ = true;
        Contained(*this, "Awake", [this] { Awake(); });
    }
    // Tested after Awake, which may itself have disabled the component or deactivated its object.
    if (enabled_ && !onEnableCalled_ && !destroyRequested_ && owner_->activeInHierarchy()) {
        onEnableCalled_ = true;
        Contained(*this, "OnEnable", [this] { OnEnable(); });
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return Runtime::current().StartRoutine(this, std::move(routine));
}
void Component::StopRoutine(const RoutineHandle& handle) { Runtime::current().StopRoutine(handle); }
void Component::StopAllRoutines() { Runtime::current().StopAllRoutines(this); }

void Component::Invoke(const std::string& name, float delay, std::function<void()> fn) {
    // The -1 stands where InvokeRepeating passes its rate, as a single call has none.
    Runtime::current().AddDelayedCall(this, name, delay, -1, std::move(fn));
}
void Component::InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn) {
    Runtime::current().AddDelayedCall(this, name, delay, rate, std::move(fn));
}
// A null name means calls under any name.
void Component::CancelInvoke() { Runtime::current().CancelDelayedCalls(this, nullptr); }
void Component::CancelInvoke(const std::string& name) { Runtime::current().CancelDelayedCalls(this, &name); }
bool Component::IsInvoking(const std::string& name) const { return Runtime::current().HasDelayedCall(this, &name); }
bool Component::IsInvoking() const { return Runtime::current().HasDelayedCall(this, nullptr); }

}  // namespace engine

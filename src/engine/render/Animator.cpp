/*
 * Runs one controller state at a time and poses the object from that state's clip. Play only
 * records a request; LateUpdate applies it, or otherwise advances the clock or enters the default
 * state, and then samples the clip. The current state is kept by name, so one that vanishes from
 * the controller leads back to the default.
 */
#include "engine/render/Animator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Debug.h"

namespace engine {

bool Animator::HasState(int, const std::string& stateName) const {
    return runtimeAnimatorController && runtimeAnimatorController->Find(stateName);
}

void Animator::Play(const std::string& stateName, int, float normalizedTime) {
    if (!HasState(0, stateName)) {
        Debug::LogWarning("Animator on " + gameObject()->name + " has no state named " + stateName);
        return;
    }
    // A second Play before the next update replaces this request.
    pending_ = Pending{stateName, normalizedTime};
}

const AnimatorState* Animator::Current() const {
    if (currentName_.empty() || !runtimeAnimatorController) return nullptr;
    return runtimeAnimatorController->Find(currentName_);
}

void Animator::Enter(const AnimatorState& state, float normalizedTime) {
    // Compared before the name is overwritten, because a negative normalizedTime keeps the clock
    // only when the same state is entered again. A value of 0.5 with a 2 s clip sets time_ to 1 s.
    bool same = currentName_ == state.name;
    currentName_ = state.name;
    float length = state.motion ? state.motion->length() : 0;
    if (normalizedTime >= 0) time_ = normalizedTime * length;
    else if (!same) time_ = 0;
}

void Animator::EnterDefault() {
    const auto& c = *runtimeAnimatorController;
    const AnimatorState* s = c.defaultState.empty() ? nullptr : c.Find(c.defaultState);
    if (!s && !c.states.empty()) s = &c.states.front();
    if (s) Enter(*s, 0);
}

void Animator::LateUpdate() {
    if (!runtimeAnimatorController) return;
    if (pending_) {
        if (const AnimatorState* s = runtimeAnimatorController->Find(pending_->name)) Enter(*s, pending_->normalizedTime);
        pending_.reset();
    } else if (const AnimatorState* s = Current()) {
        // Skipped in the frame that applies a request, so the first pose is at the requested time.
        time_ += Time::deltaTime * speed * s->speed;
    } else {
        EnterDefault();
    }
    const AnimatorState* s = Current();
    if (!s || !s->motion) return;
    WrapMode wrap = s->loop ? WrapMode::Loop : WrapMode::ClampForever;
    s->motion->SampleAnimation(*gameObject(), WrapTime(wrap, time_, s->motion->length()));
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    const AnimatorState* s = Current();
    if (!s) return {};
    AnimatorStateInfo info;
    info.name = s->name;
    info.length = s->motion ? s->motion->length() : 0;
    // time_ itself is never wrapped, so 5 s into a 2 s clip gives 2.5.
    info.normalizedTime = info.length > 0 ? time_ / info.length : 0;
    info.speed = speed * s->speed;
    info.loop = s->loop;
    return info;
}

}  // namespace engine

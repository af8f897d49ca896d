/*
 * Keeps a list of named clip states and poses the object from the enabled ones. `Play` enables one
 * state and disables the rest; `LateUpdate` then advances the enabled ones, ends those that have
 * run out and calls `Sample`. The default clip joins the list through `EnsureDefault`, which the
 * lookups and `Play` call first, so they work before `Start` and after `clip` is changed.
 */
#include "engine/render/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Debug.h"

namespace engine {

void Animation::EnsureDefault() {
    if (clip && !Find(clip->name)) AddClip(clip, clip->name);
}

void Animation::Start() {
    EnsureDefault();
    if (playAutomatically && clip) Play();
}

void Animation::AddClip(std::shared_ptr<AnimationClip> c, const std::string& name) {
    if (!c) return;
    if (AnimationState* s = Find(name)) {
        // Replacing a clip leaves the state's time, speed and enabled flag alone, so a playing
        // state goes on with the new clip.
        s->clip = c;
        s->wrapMode = c->wrapMode;
        return;
    }
    AnimationState s;
    s.name = name;
    // The wrap mode is read before the next line moves `c` away and leaves it null.
    s.wrapMode = c->wrapMode;
    s.clip = std::move(c);
    // Growing the vector can move the states, so pointers from `GetState` must not be kept across
    // an added clip.
    states_.push_back(std::move(s));
}

AnimationState* Animation::Find(const std::string& name) {
    auto it = std::find_if(states_.begin(), states_.end(), [&](const AnimationState& s) { return s.name == name; });
    return it == states_.end() ? nullptr : &*it;
}

const AnimationState* Animation::Find(const std::string& name) const {
    return const_cast<Animation*>(this)->Find(name);
}

AnimationState* Animation::GetState(const std::string& name) {
    EnsureDefault();
    return Find(name);
}

bool Animation::Play() {
    EnsureDefault();
    return clip && Play(clip->name);
}

bool Animation::Play(const std::string& name) {
    EnsureDefault();
    AnimationState* target = Find(name);
    if (!target) {
        Debug::LogWarning("Animation on " + gameObject()->name + " has no clip named " + name);
        return false;
    }
    // Times are not touched: a state disabled by another `Play` resumes where it was, unless
    // `Stop` or `Rewind` set it to 0.
    for (auto& s : states_) s.enabled = &s == target;
    return true;
}

void Animation::Stop() {
    for (auto& s : states_) s.enabled = false, s.time = 0;
}

void Animation::Stop(const std::string& name) {
    if (AnimationState* s = Find(name)) s->enabled = false, s->time = 0;
}

void Animation::Rewind() {
    for (auto& s : states_) s.time = 0;
}

void Animation::Rewind(const std::string& name) {
    if (AnimationState* s = Find(name)) s->time = 0;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.enabled; });
}

bool Animation::IsPlaying(const std::string& name) const {
    const AnimationState* s = Find(name);
    return s && s->enabled;
}

void Animation::Sample() {
    // States pose in list order, so a later one overwrites values it shares with an earlier one.
    for (const auto& s : states_)
        if (s.enabled && s.clip) s.clip->SampleAnimation(*gameObject(), s.sampleTime());
}

void Animation::LateUpdate() {
    for (auto& s : states_) {
        if (!s.enabled) continue;
        s.time += Time::deltaTime * s.speed;
        // Only `Once` ends here; other modes keep counting. With length 1, a time of 0.98 and a
        // step of 0.05 gives 1.03, so the clip is posed at exactly 1 and then stopped.
        if (s.wrapMode != WrapMode::Once || s.time < s.length()) continue;
        // The last pose stays; the clip stops and starts from the beginning next time.
        if (s.clip) s.clip->SampleAnimation(*gameObject(), s.length());
        s.enabled = false;
        s.time = 0;
    }
    // States that ended above are disabled by now, so this does not pull them back to time 0.
    Sample();
}

}  // namespace engine

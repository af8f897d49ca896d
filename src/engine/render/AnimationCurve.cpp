/*
 * Stores keys sorted by time and interpolates between them. `AddKey` keeps the order that the
 * binary searches depend on, and the factories build their curves through it too. `Evaluate` first
 * wraps the time into the range of the keys, then blends the two neighbours with `Hermite`.
 */
#include "engine/render/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float Hermite(const Keyframe& a, const Keyframe& b, float time) {
    float dt = b.time - a.time;
    // Guards the division below.
    if (dt <= 0) return b.value;
    // An infinite tangent marks a step: the first key's value holds until the next key is reached.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    float t = (time - a.time) / dt, t2 = t * t, t3 = t2 * t;
    float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    // Tangents are slopes per unit of time, so they are scaled by `dt`. From 0 to 10 with flat
    // tangents, halfway gives h01 = 0.5 and a value of 5.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
    for (const auto& k : keys) AddKey(k);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    // Times are unique: the key already there stays and -1 is returned. The constructor ignores
    // that result, so of two keys at one time it keeps the first.
    if (it != keys_.end() && it->time == key.time) return -1;
    auto inserted = keys_.insert(it, key);
    return static_cast<int>(inserted - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    keys_.erase(keys_.begin() + index);
}

float AnimationCurve::Wrap(float time) const {
    float start = keys_.front().time, end = keys_.back().time;
    // Both ends count as inside, so the last key's own time gives its value instead of wrapping.
    if (time >= start && time <= end) return time;
    // WrapTime works from zero: with keys from 2 to 5, time 6 is passed as 4 with a length of 3,
    // and the start is added back.
    return start + WrapTime(time < start ? preWrapMode : postWrapMode, time - start, end - start);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (keys_.size() == 1) return keys_.front().value;
    float t = Wrap(time);
    // Finds the first key strictly after `t`, so a time exactly on a key starts that key's segment
    // and gives its value.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    if (next == keys_.begin()) return keys_.front().value;
    if (next == keys_.end()) return keys_.back().value;
    return Hermite(*(next - 1), *next, t);
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return {Keyframe{timeStart, valueStart, 0, 0}, Keyframe{timeEnd, valueEnd, 0, 0}};
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // From (0, 0) to (2, 10) the slope is 5, and with it on both inner tangents the blend is a
    // straight line. With equal times the slope is 0 and the second key is dropped by `AddKey`.
    float slope = timeEnd != timeStart ? (valueEnd - valueStart) / (timeEnd - timeStart) : 0;
    return {Keyframe{timeStart, valueStart, 0, slope}, Keyframe{timeEnd, valueEnd, slope, 0}};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return {Keyframe{timeStart, value, 0, 0}, Keyframe{timeEnd, value, 0, 0}};
}

}  // namespace engine

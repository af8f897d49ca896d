#pragma once
// A curve of keyframes evaluated with cubic Hermite pieces (the slopes are the keys'
// tangents); outside its keys it holds, loops or ping-pongs by its wrap modes.
#include <initializer_list>
#include <vector>

#include "engine/render/Keyframe.h"
#include "engine/render/WrapMode.h"

namespace engine {

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);

    // Kept sorted by time.
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    // Inserts the key in time order; a key at an existing time is refused (-1). Returns its index.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    void RemoveKey(int index);

    WrapMode preWrapMode = WrapMode::ClampForever;
    WrapMode postWrapMode = WrapMode::ClampForever;

    // 0 without keys; the key's value with one.
    float Evaluate(float time) const;

    // Flat at both ends: a smooth start and stop.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

private:
    float Wrap(float time) const;
    std::vector<Keyframe> keys_;
};

}  // namespace engine

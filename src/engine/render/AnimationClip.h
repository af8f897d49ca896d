#pragma once
// A named set of curves that move an object and its children over time.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/AnimationBinding.h"
#include "engine/render/WrapMode.h"

namespace engine {

class AnimationClip : public Object {
public:
    std::string name;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimationBinding> bindings;

    // Replaces the curve of the same path and property, or adds it.
    void SetCurve(const std::string& path, AnimatedProperty property, AnimationCurve curve);
    void SetCustomCurve(const std::string& path, AnimationCurve curve, std::function<void(GameObject&, float)> apply);
    // The time of the last key of all curves.
    float length() const;
    // Poses `root` (and the children the bindings name) as at `time`; missing children are skipped.
    void SampleAnimation(GameObject& root, float time) const;
};

}  // namespace engine

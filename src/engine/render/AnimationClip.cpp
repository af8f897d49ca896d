/*
 * Holds curves bound to properties of an object or its descendants and applies them at a given
 * time. `SampleAnimation` resolves each binding's path from the root, evaluates its curve and
 * writes the value, in binding order, so a later binding wins. Positions and scales are written at
 * once, while rotations wait until all bindings have been read.
 */
#include "engine/render/AnimationClip.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {
namespace {

GameObject* Target(GameObject& root, const std::string& path) {
    if (path.empty()) return &root;
    Transform* t = root.transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

// Relies on the enum listing X, Y, Z in threes: `LocalEulerY` is 4 places after the first, and 4 %
// 3 = 1, the y index of a vector. Reordering the enum would break this.
int Axis(AnimatedProperty p) { return (static_cast<int>(p) - static_cast<int>(AnimatedProperty::LocalPositionX)) % 3; }

}  // namespace

void AnimationClip::SetCurve(const std::string& path, AnimatedProperty property, AnimationCurve curve) {
    // Custom bindings are never replaced, because several with different functions may share one
    // path. One added through this method has no function and is skipped when sampled.
    for (auto& b : bindings)
        if (b.path == path && b.property == property && property != AnimatedProperty::Custom) {
            b.curve = std::move(curve);
            return;
        }
    bindings.push_back({path, property, std::move(curve), nullptr});
}

void AnimationClip::SetCustomCurve(const std::string& path, AnimationCurve curve,
                                   std::function<void(GameObject&, float)> apply) {
    bindings.push_back({path, AnimatedProperty::Custom, std::move(curve), std::move(apply)});
}

float AnimationClip::length() const {
    float end = 0;
    // The curve's `length()` is its number of keys, not a duration. Keys are sorted by time, so
    // the last is the latest, and the test keeps `back()` off an empty list. A clip without keys
    // has length 0.
    for (const auto& b : bindings)
        if (b.curve.length() > 0) end = std::max(end, b.curve.keys().back().time);
    return end;
}

void AnimationClip::SampleAnimation(GameObject& root, float time) const {
    // Euler angles are gathered per object and written once: reading back angles between
    // two axes could give an equivalent triple with other values.
    std::vector<std::pair<Transform*, glm::vec3>> eulers;
    // The first request for a transform starts from its current angles, so axes without a curve
    // keep their value. The returned reference is used at once, since a later `emplace_back` may
    // move the entries.
    auto eulerOf = [&eulers](Transform* t) -> glm::vec3& {
        for (auto& [tr, e] : eulers)
            if (tr == t) return e;
        return eulers.emplace_back(t, t->localEulerAngles()).second;
    };
    for (const auto& b : bindings) {
        GameObject* target = Target(root, b.path);
        if (!target) continue;
        float v = b.curve.Evaluate(time);
        Transform* t = target->transform();
        switch (b.property) {
            case AnimatedProperty::LocalPositionX:
            case AnimatedProperty::LocalPositionY:
            case AnimatedProperty::LocalPositionZ: {
                // The whole vector is read and written back, so the two other axes keep their
                // values.
                glm::vec3 p = t->localPosition();
                p[Axis(b.property)] = v;
                t->setLocalPosition(p);
                break;
            }
            case AnimatedProperty::LocalEulerX:
            case AnimatedProperty::LocalEulerY:
            case AnimatedProperty::LocalEulerZ: eulerOf(t)[Axis(b.property)] = v; break;
            case AnimatedProperty::LocalScaleX:
            case AnimatedProperty::LocalScaleY:
            case AnimatedProperty::LocalScaleZ: {
                glm::vec3 s = t->localScale();
                s[Axis(b.property)] = v;
                t->setLocalScale(s);
                break;
            }
            case AnimatedProperty::Custom:
                // This runs before the gathered rotations are written, so the function still sees
                // the object's previous angles.
                if (b.apply) b.apply(*target, v);
                break;
        }
    }
    for (auto& [t, e] : eulers) t->setLocalEulerAngles(e);
}

}  // namespace engine

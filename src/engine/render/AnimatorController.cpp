/*
 * Holds the states in a vector searched by name, where AddState updates an existing name instead
 * of adding a duplicate.
 */
#include "engine/render/AnimatorController.h"

#include <algorithm>

namespace engine {

AnimatorState& AnimatorController::AddState(const std::string& name, std::shared_ptr<AnimationClip> motion) {
    for (auto& s : states)
        if (s.name == name) {
            // Only the clip changes; speed and loop keep their values.
            s.motion = std::move(motion);
            return s;
        }
    // Growth can move the states, invalidating references and pointers returned earlier.
    return states.emplace_back(AnimatorState{name, std::move(motion), 1, true});
}

const AnimatorState* AnimatorController::Find(const std::string& name) const {
    auto it = std::find_if(states.begin(), states.end(), [&](const AnimatorState& s) { return s.name == name; });
    return it == states.end() ? nullptr : &*it;
}

}  // namespace engine

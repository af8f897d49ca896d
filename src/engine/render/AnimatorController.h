#pragma once
// The states an animator can be in, shared by every creature made from one template.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/AnimatorState.h"

namespace engine {

class AnimatorController : public Object {
public:
    std::vector<AnimatorState> states;
    std::string defaultState;  // entered at the animator's first update; empty: the first state

    AnimatorState& AddState(const std::string& name, std::shared_ptr<AnimationClip> motion = nullptr);
    const AnimatorState* Find(const std::string& name) const;
};

}  // namespace engine

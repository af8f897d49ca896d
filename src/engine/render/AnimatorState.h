#pragma once
// A state of an animator controller: a name, the clip it plays, its speed and looping.
#include <memory>
#include <string>

#include "engine/render/AnimationClip.h"

namespace engine {

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> motion;  // may be empty: the state only has a name
    float speed = 1;
    bool loop = true;
};

}  // namespace engine

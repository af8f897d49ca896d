#pragma once
// The play state of one clip of an Animation component.
#include <memory>
#include <string>

#include "engine/render/AnimationClip.h"

namespace engine {

struct AnimationState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float time = 0;
    float speed = 1;
    bool enabled = false;  // playing
    WrapMode wrapMode = WrapMode::Once;

    float length() const { return clip ? clip->length() : 0; }
    float normalizedTime() const { return length() > 0 ? time / length() : 0; }
    // The clip time to pose at: `time` brought into the clip by the wrap mode.
    float sampleTime() const { return WrapTime(wrapMode, time, length()); }
};

}  // namespace engine

#pragma once
// One key of an animation curve: a value at a time, with the slopes on either side.
namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key; infinite: hold the previous value
    float outTangent = 0;  // slope leaving the key; infinite: hold this value until the next key
};

}  // namespace engine

#pragma once
// What an animator reports about the state it is in.
#include <string>

namespace engine {

struct AnimatorStateInfo {
    std::string name;         // empty when the animator is in no state
    float normalizedTime = 0;  // whole loops plus the fraction of the current one
    float length = 0;         // seconds of the state's clip
    float speed = 1;
    bool loop = false;

    bool IsName(const std::string& n) const { return !name.empty() && name == n; }
};

}  // namespace engine

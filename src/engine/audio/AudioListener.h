#pragma once
// The ears of the scene; its static volume is the master volume of every sound.
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    // 0 silences everything, one-shot sounds included; 1 is full volume.
    static inline float volume = 1;
    // Pauses every sound while set.
    static inline bool pause = false;
};

}  // namespace engine

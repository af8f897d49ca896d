#pragma once
// Frame clock: game time (scaled), unscaled time, frame duration, fixed steps.
#include <cstdint>

namespace engine {

struct Time {
    static inline double time = 0;              // game seconds since start, scaled
    static inline double unscaledTime = 0;      // real seconds of frames since start
    static inline float deltaTime = 0;          // this frame's game duration (fixed step inside FixedUpdate)
    static inline float unscaledDeltaTime = 0;  // this frame's real duration
    static inline float fixedDeltaTime = 0.02f;
    static inline double fixedTime = 0;         // game time of the last fixed step
    static inline float timeScale = 1;          // 0 pauses game time and fixed steps
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    static inline int64_t frameCount = 0;
    static inline bool inFixedTimeStep = false;

    static void Reset() {
        time = unscaledTime = fixedTime = 0;
        deltaTime = unscaledDeltaTime = 0;
        fixedDeltaTime = 0.02f;
        timeScale = 1;
        frameCount = 0;
        inFixedTimeStep = false;
    }
};

}  // namespace engine

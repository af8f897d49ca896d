#pragma once
// The shared seeded random generator (xorshift128); one stream for the whole game.
#include <cstdint>

namespace engine {

class Random {
public:
    // Reseeds the shared stream; the same seed always gives the same sequence.
    static void InitState(int32_t seed);
    // Seeds it from the system's entropy and the clock, so each start plays differently (the
    // program does this at start; tests and tools that want a fixed stream call InitState).
    static void InitStateFromEntropy();
    // Integer in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    // Float in [min, max] (inclusive at both ends).
    static float Range(float min, float max);
    // Float in [0, 1].
    static float value();

    // The raw state, so a caller can save and restore the stream.
    struct State { uint32_t x, y, z, w; };
    static State state();
    static void setState(State s);

private:
    static uint32_t NextUInt();
    static inline State s_ = {123456789u, 362436069u, 521288629u, 88675123u};
};

}  // namespace engine

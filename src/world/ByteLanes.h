#pragma once
// Sixteen cells at a time for the chunk scans; GCC and Clang map these onto SSE2 or NEON.
#include <cstdint>
#include <cstring>

namespace bytelanes {

using Lanes = uint8_t __attribute__((vector_size(16)));
inline constexpr int kLanes = 16;
inline constexpr Lanes kLaneIndex = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

inline Lanes Load(const uint8_t* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store(uint8_t* p, Lanes v) { std::memcpy(p, &v, sizeof v); }

inline bool AnyLane(Lanes v) {
    uint64_t halves[2];
    std::memcpy(halves, &v, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

}  // namespace bytelanes

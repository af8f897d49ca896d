#include "engine/core/Random.h"

#include <chrono>
#include <random>

namespace engine {

void Random::InitState(int32_t seed) {
    // Knuth's multiplicative spread of one word into four, as in common seeders.
    s_.x = static_cast<uint32_t>(seed);
    s_.y = s_.x * 1812433253u + 1u;
    s_.z = s_.y * 1812433253u + 1u;
    s_.w = s_.z * 1812433253u + 1u;
}

void Random::InitStateFromEntropy() {
    // splitmix64 spreads the entropy and the clock over all four words; an all-zero state
    // would stay zero for ever, so a word is forced odd.
    std::random_device entropy;
    uint64_t mix = (static_cast<uint64_t>(entropy()) << 32 | entropy()) ^
                   static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    auto next = [&mix] {
        uint64_t z = (mix += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    uint64_t a = next(), b = next();
    s_ = {static_cast<uint32_t>(a) | 1u, static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b), static_cast<uint32_t>(b >> 32)};
}

uint32_t Random::NextUInt() {
    uint32_t t = s_.x ^ (s_.x << 11);
    s_.x = s_.y;
    s_.y = s_.z;
    s_.z = s_.w;
    s_.w = s_.w ^ (s_.w >> 19) ^ t ^ (t >> 8);
    return s_.w;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(NextUInt() % span));
}

float Random::value() {
    // 23 bits of mantissa give an even spread over [0, 1].
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

Random::State Random::state() { return s_; }
void Random::setState(State s) { s_ = s; }

}  // namespace engine

// The shared generator's ranges and repeatability, and the 2D noise's range.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Mathf.h"
#include "engine/core/Noise.h"
#include "engine/core/Random.h"

using namespace engine;

// Reseeds the shared generator to compare two runs of draws, samples the noise on a grid for
// bounds and small steps, and checks rounding at halves. The generator is one global state, so a
// seed must be set right before the draws meant to repeat.
TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0, 10));
    Random::InitState(42);
    std::set<int> seen;
    // The set is sorted, so its first and last elements are the smallest and largest draws. The
    // fixed seed makes reaching both ends of ten values repeatable, not a matter of luck.
    for (int i = 0; i < 100; ++i) {
        int v = Random::Range(0, 10);
        EXPECT_EQ(v, first[static_cast<size_t>(i)]);
        seen.insert(v);
    }
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 9) << "the upper bound is exclusive";
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Range(-2.0f, 3.0f);
        EXPECT_GE(f, -2.0f);
        EXPECT_LE(f, 3.0f);
        float v = Random::value();
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
    Random::InitState(43);
    EXPECT_NE(Random::Range(0, 1 << 30), (Random::InitState(42), Random::Range(0, 1 << 30)));
}

TEST(RandomTest, PerlinNoiseStaysInUnitRangeAndIsSmooth) {
    float lo = 1, hi = 0;
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 200; ++j) {
            // x runs from -17 to about 17.4, so negative coordinates are covered too.
            float x = i * 0.173f - 17, y = j * 0.311f + 5;
            float v = PerlinNoise(x, y);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            EXPECT_LT(std::fabs(PerlinNoise(x + 0.001f, y) - v), 0.01f);
        }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_LT(lo, 0.3f) << "the noise uses its range";
    EXPECT_GT(hi, 0.7f);
    // Gradient noise is zero at whole coordinates, which is the middle of the 0 to 1 range.
    EXPECT_FLOAT_EQ(PerlinNoise(3, 7), 0.5f);
}

TEST(RandomTest, RoundingTakesHalvesToEven) {
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
    EXPECT_EQ(Mathf::RoundToInt(2.6f), 3);
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "world/LatticeHash.h"
#include "world/Simplex.h"
// The noise kernel itself, one lane at a time, to read through a corner table.
#include "world/Lanes.h"
#include "world/SimplexKernel.h"

namespace {

struct Box {
    float x0, x1, y0, y1, z0, z1;
};

TEST(LatticeHash, TableLookupsGiveTheSameNoiseAsThePermutation) {
    // Boxes like the passes' sample ranges: high seeds, negative corners, thin and wide boxes.
    const Box boxes[] = {
        {2222.2f, 2247.7f, 0.0f, 1.8f, 2222.2f, 2247.7f},
        {10051.2f, 10076.7f, 10051.2f, 10059.1f, 10051.2f, 10076.7f},
        {-40.0f, 3.0f, -2.0f, 2.0f, -7.5f, 0.5f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    std::mt19937 rng(5);
    for (const Box& b : boxes) {
        LatticeHash hash = LatticeHash::Cover(b.x0, b.x1, b.y0, b.y1, b.z0, b.z1);
        ASSERT_FALSE(hash.empty());
        const TableHash table{hash.view()};
        auto in = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        for (int i = 0; i < 20000; ++i) {
            float x = in(b.x0, b.x1), y = in(b.y0, b.y1), z = in(b.z0, b.z1);
            float viaTable = Simplex3Lanes<Lane1, TableHash>(x, y, z, table), plain = Simplex3(x, y, z);
            ASSERT_EQ(std::memcmp(&viaTable, &plain, sizeof plain), 0) << x << " " << y << " " << z;
        }
        // The box's own corners, where rounding is closest to the edge of the table.
        for (float x : {b.x0, b.x1})
            for (float y : {b.y0, b.y1})
                for (float z : {b.z0, b.z1}) ASSERT_EQ((Simplex3Lanes<Lane1, TableHash>(x, y, z, table)), Simplex3(x, y, z));
    }
}

TEST(LatticeHash, RefusesBoxesTooLargeOrNotFinite) {
    EXPECT_TRUE(LatticeHash::Cover(0, 1000, 0, 1000, 0, 1000, 1u << 20).empty());
    EXPECT_TRUE(LatticeHash::Cover(0, NAN, 0, 1, 0, 1).empty());
    EXPECT_TRUE(LatticeHash::Cover(0, INFINITY, 0, 1, 0, 1).empty());
    EXPECT_EQ(LatticeHash().view().table, nullptr) << "an empty table's view falls back to the permutation";
}

}  // namespace

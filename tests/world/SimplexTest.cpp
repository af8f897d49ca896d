/*
 * Tests the 3D simplex noise against a second, branching implementation written out here, and then
 * the batch versions against the single-point function. The chain matters: Simplex3 is held to the
 * textbook form, and Simplex3Many and the runnable kernel sets are held to Simplex3. Sample points
 * come from seeded generators, one seed per axis, together with lattice and grid-spaced points
 * where ties and rounding are most delicate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "world/Simplex.h"
#include "world/SimplexTables.h"
#include "world/TerrainJob.h"

namespace {

// The textbook form: branches for the simplex order and a table of twelve gradients.
float TextbookSimplex3(float xin, float yin, float zin) {
    static const int grad3[12][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1},
                                     {1, 0, -1}, {-1, 0, -1}, {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};
    // The mask wraps sums past the table's end, so 255 + 1 reads entry 0.
    auto perm = [](int i) { return static_cast<int>(simplex_tables::kPermutation[i & 255]); };
    auto dot = [](const int* g, float x, float y, float z) { return g[0] * x + g[1] * y + g[2] * z; };
    const float F3 = 1.0f / 3.0f, G3 = 1.0f / 6.0f;
    // Skews the point so that the simplex cells line up with whole numbers; floor, unlike a cast,
    // also rounds negative coordinates down. G3 then undoes the skew for the cell's origin.
    float s = (xin + yin + zin) * F3;
    int i = static_cast<int>(std::floor(xin + s)), j = static_cast<int>(std::floor(yin + s)),
        k = static_cast<int>(std::floor(zin + s));
    float t = static_cast<float>(i + j + k) * G3;
    float x0 = xin - (i - t), y0 = yin - (j - t), z0 = zin - (k - t);
    // The second corner is one step along the axis with the largest offset, the third adds the
    // next largest. Offsets (0.5, 0.3, 0.1) give (1, 0, 0) and then (1, 1, 0). How ties fall is
    // set by >= in one half and < in the other.
    int i1, j1, k1, i2, j2, k2;
    if (x0 >= y0) {
        if (y0 >= z0) { i1 = 1; j1 = 0; k1 = 0; i2 = 1; j2 = 1; k2 = 0; }
        else if (x0 >= z0) { i1 = 1; j1 = 0; k1 = 0; i2 = 1; j2 = 0; k2 = 1; }
        else { i1 = 0; j1 = 0; k1 = 1; i2 = 1; j2 = 0; k2 = 1; }
    } else {
        if (y0 < z0) { i1 = 0; j1 = 0; k1 = 1; i2 = 0; j2 = 1; k2 = 1; }
        else if (x0 < z0) { i1 = 0; j1 = 1; k1 = 0; i2 = 0; j2 = 1; k2 = 1; }
        else { i1 = 0; j1 = 1; k1 = 0; i2 = 1; j2 = 1; k2 = 0; }
    }
    // Each unit step in skewed space moves the unskewed corner back by G3 on all axes, hence G3, 2
    // * G3 and 3 * G3 for one, two and three steps.
    float x1 = x0 - i1 + G3, y1 = y0 - j1 + G3, z1 = z0 - k1 + G3;
    float x2 = x0 - i2 + 2.0f * G3, y2 = y0 - j2 + 2.0f * G3, z2 = z0 - k2 + 2.0f * G3;
    float x3 = x0 - 1.0f + 3.0f * G3, y3 = y0 - 1.0f + 3.0f * G3, z3 = z0 - 1.0f + 3.0f * G3;
    // The mask also brings negative cells into range: -1 & 255 is 255.
    int ii = i & 255, jj = j & 255, kk = k & 255;
    int g0 = perm(ii + perm(jj + perm(kk))) % 12;
    int g1 = perm(ii + i1 + perm(jj + j1 + perm(kk + k1))) % 12;
    int g2 = perm(ii + i2 + perm(jj + j2 + perm(kk + k2))) % 12;
    int g3 = perm(ii + 1 + perm(jj + 1 + perm(kk + 1))) % 12;
    auto corner = [&](int g, float x, float y, float z) {
        float c = 0.6f - x * x - y * y - z * z;
        // Without this cut a far corner would count again, since the fourth power of a negative
        // number is positive.
        if (c < 0) return 0.0f;
        c *= c;
        return c * c * dot(grad3[g], x, y, z);
    };
    return 32.0f * (corner(g0, x0, y0, z0) + corner(g1, x1, y1, z1) + corner(g2, x2, y2, z2) + corner(g3, x3, y3, z3));
}

// Uniform values that depend only on the arguments, so callers pass a different seed per axis to
// keep x, y and z from being equal.
std::vector<float> RandomCoords(size_t count, float lo, float hi, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(lo, hi);
    std::vector<float> v(count);
    for (float& f : v) f = dist(rng);
    return v;
}

TEST(Simplex3, MatchesTheTextbookFormEverywhere) {
    auto xs = RandomCoords(20000, -300.0f, 3000.0f, 1), ys = RandomCoords(20000, -300.0f, 3000.0f, 2),
         zs = RandomCoords(20000, -300.0f, 3000.0f, 3);
    // Exact float equality, so the order of operations in the textbook form is part of the test;
    // regrouping a sum there can break it.
    for (size_t i = 0; i < xs.size(); ++i)
        ASSERT_EQ(Simplex3(xs[i], ys[i], zs[i]), TextbookSimplex3(xs[i], ys[i], zs[i])) << xs[i] << " " << ys[i] << " " << zs[i];
    // Lattice points and the generator's own sample spacing.
    for (int x = -3; x <= 3; ++x)
        for (int y = 0; y < 80; ++y)
            for (int z = 40; z < 50; ++z) {
                float a = x / 45.0f, b = y / 45.0f, c = z / 45.0f;
                ASSERT_EQ(Simplex3(a, b, c), TextbookSimplex3(a, b, c));
                // Whole coordinates often give equal offsets, which exercises the tie rules of the
                // corner order.
                ASSERT_EQ(Simplex3(float(x), float(y), float(z)), TextbookSimplex3(float(x), float(y), float(z)));
            }
}

TEST(Simplex3, IsZeroAtLatticeCornersAndStaysWithinOne) {
    // Corners of the skewed lattice: (x, y, z) with x + y + z = 0 and integer skewed coordinates.
    EXPECT_EQ(Simplex3(0, 0, 0), 0.0f);
    // The skew sum is 0, so the point is its own cell origin: the offset is zero, its gradient
    // product is zero, and the other three corners lie beyond the 0.6 cut-off.
    EXPECT_EQ(Simplex3(1, -1, 0), 0.0f);
    EXPECT_EQ(Simplex3(-2, 3, -1), 0.0f);
    auto xs = RandomCoords(50000, 0.0f, 500.0f, 4), ys = RandomCoords(50000, 0.0f, 500.0f, 5),
         zs = RandomCoords(50000, 0.0f, 500.0f, 6);
    float lo = 0, hi = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        float v = Simplex3(xs[i], ys[i], zs[i]);
        lo = std::min(lo, v), hi = std::max(hi, v);
    }
    EXPECT_GE(lo, -1.0f);
    EXPECT_LE(hi, 1.0f);
    // The bounds above would also hold for noise scaled far too small.
    EXPECT_LT(lo, -0.7f) << "the noise should use most of its range";
    EXPECT_GT(hi, 0.7f);
}

TEST(Simplex3, ManyIsBitIdenticalToOneAtATime) {
    // Odd count: full batches and a tail.
    const size_t n = 4099;
    auto xs = RandomCoords(n, -50.0f, 5000.0f, 7), ys = RandomCoords(n, -50.0f, 90.0f, 8),
         zs = RandomCoords(n, -50.0f, 5000.0f, 9);
    std::vector<float> one(n);
    for (size_t i = 0; i < n; ++i) one[i] = Simplex3(xs[i], ys[i], zs[i]);
    std::vector<float> best(n);
    Simplex3Many(xs.data(), ys.data(), zs.data(), best.data(), n);
    // Comparing bytes is stricter than ==, which takes 0.0 and -0.0 as equal.
    EXPECT_EQ(std::memcmp(best.data(), one.data(), n * sizeof(float)), 0) << "the best lanes of this CPU";
    for (const NamedTerrainKernels& set : RunnableTerrainKernels()) {
        if (set.kernels == &ScalarTerrainKernels()) continue;  // Simplex3 itself
        std::vector<float> many(n);
        set.kernels->simplexMany(xs.data(), ys.data(), zs.data(), many.data(), n);
        EXPECT_EQ(std::memcmp(many.data(), one.data(), n * sizeof(float)), 0) << set.name;
    }
}

}  // namespace

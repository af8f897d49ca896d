// Runs every kernel set the CPU offers against the one-lane kernels: the three pure passes on
// a small grid, with and without corner tables, and Simplex3 on random points. Built for ARM by
// scripts/cross-check and run under emulation, it checks the phones' path.
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "world/Simplex.h"
#include "world/TerrainJob.h"

namespace {

std::vector<uint8_t> RunPasses(const TerrainKernels& k, int W, int H, int seed, bool tables) {
    std::vector<uint8_t> cells(static_cast<size_t>(W) * H * W), inside(cells.size());
    TerrainJob job{cells.data(), inside.data(), W, H, seed, {}, {}, {}};
    LatticeHash terrain = TerrainLattice(seed, W, H), caves = CaveLattice(seed, W, H), ores[kOreRuleCount];
    for (int r = 0; r < kOreRuleCount; ++r) ores[r] = OreLattice(r, seed, W, H);
    if (tables) {
        job.terrainHash = terrain.view(), job.caveHash = caves.view();
        for (int r = 0; r < kOreRuleCount; ++r) job.oreHash[r] = ores[r].view();
    }
    for (auto pass : {k.terrain, k.ores, k.caves})
        for (int x = 0; x < W; ++x) pass(job, x);
    return cells;
}

bool SimplexMatches(const TerrainKernels& k) {
    const size_t n = 100003;  // full batches and a tail
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> d(-300.0f, 5000.0f);
    std::vector<float> x(n), y(n), z(n), one(n), many(n);
    for (size_t i = 0; i < n; ++i) x[i] = d(rng), y[i] = d(rng) / 40, z[i] = d(rng);
    for (size_t i = 0; i < n; ++i) one[i] = Simplex3(x[i], y[i], z[i]);
    k.simplexMany(x.data(), y.data(), z.data(), many.data(), n);
    return std::memcmp(one.data(), many.data(), n * sizeof(float)) == 0;
}

}  // namespace

int main() {
    int failures = 0;
    for (const NamedTerrainKernels& set : RunnableTerrainKernels()) {
        if (set.kernels == &ScalarTerrainKernels()) continue;  // the measure itself
        for (int seed : {0, 4242, 99999})
            for (bool tables : {true, false}) {
                const bool same = RunPasses(*set.kernels, 37, 80, seed, tables) ==
                                  RunPasses(ScalarTerrainKernels(), 37, 80, seed, tables);
                failures += !same;
                std::printf("%s, seed %d, %s: %s\n", set.name, seed, tables ? "tables" : "lookups",
                            same ? "identical" : "DIFFERENT");
            }
        const bool same = SimplexMatches(*set.kernels);
        failures += !same;
        std::printf("%s, Simplex3: %s\n", set.name, same ? "identical" : "DIFFERENT");
    }
    return failures == 0 ? 0 : 1;
}

#include "world/TerrainGenerator.h"

#include <cmath>

#include "engine/core/Noise.h"
#include "engine/core/Random.h"
#include "world/BlockId.h"
#include "world/ParallelFor.h"
#include "world/TerrainJob.h"

using engine::Random;

namespace {

constexpr uint8_t kDirt = blocks::Id(BlockId::Dirt);

bool IsTreeRoot(const BlockGrid& grid, int x, int y, int z) {
    return grid.GetBlock(x, y, z) == kDirt && grid.GetBlock(x, y + 1, z) == 0;
}

// The first dirt cell with air above, scanning up from 0 or down from the top to 1; -1 if none.
int FindTreeRoot(const BlockGrid& grid, int x, int z, bool upwards) {
    const int H = grid.height();
    if (upwards) {
        for (int y = 0; y < H; ++y)
            if (IsTreeRoot(grid, x, y, z)) return y;
        return -1;
    }
    for (int y = H - 1; y >= 1; --y)
        if (IsTreeRoot(grid, x, y, z)) return y;
    return -1;
}

bool InCrownPlus(int dx, int dz) { return (dx == 0 && (dz == 0 || dz == 1 || dz == -1)) || (dz == 0 && (dx == 1 || dx == -1)); }

}  // namespace

TerrainGenerator::TerrainGenerator(BlockGrid& grid, int seed, int threads)
    : grid_(grid), seed_(seed), threads_(threads) {}

void TerrainGenerator::RunSlabs(void (*kernel)(const TerrainJob&, int)) {
    TerrainJob job{grid_.data(), inside_.data(), grid_.width(), grid_.height(), seed_};
    ParallelFor(grid_.width(), threads_, [&](int x) { kernel(job, x); });
}

float TerrainGenerator::GenerateWorld() {
    inside_.assign(grid_.size(), 0);
    RunSlabs(BestTerrainKernels().terrain);
    const int last = grid_.width() - 1;
    if (last < 0 || grid_.height() == 0) return 0.0f;
    return TerrainDensityAt(seed_, grid_.width(), grid_.height(), last, grid_.height() - 1, last);
}

void TerrainGenerator::MarkInsideCells() {
    // The ore pass needs the terrain densities; without the terrain pass's marks, compute
    // them again on a scratch copy so the grid itself is not touched.
    std::vector<uint8_t> scratch(grid_.size());
    inside_.assign(grid_.size(), 0);
    TerrainJob job{scratch.data(), inside_.data(), grid_.width(), grid_.height(), seed_};
    auto kernel = BestTerrainKernels().terrain;
    ParallelFor(grid_.width(), threads_, [&](int x) { kernel(job, x); });
}

void TerrainGenerator::SpawnOres() {
    if (inside_.size() != grid_.size()) MarkInsideCells();
    RunSlabs(BestTerrainKernels().ores);
    std::vector<uint8_t>().swap(inside_);
}

void TerrainGenerator::GenerateCaves() { RunSlabs(BestTerrainKernels().caves); }

void TerrainGenerator::Plant() {
    for (int x = 0; x < grid_.width(); ++x) {
        for (int z = 0; z < grid_.width(); ++z) {
            if (Random::Range(0, 1000) >= 5) continue;
            PlantTree(x, z);
        }
    }
    PlantGrass();
}

void TerrainGenerator::PlantTree(int x, int z) {
    bool upwards = Random::Range(0, 2) == 1;
    int y = FindTreeRoot(grid_, x, z, upwards);
    if (y <= 0) return;
    PlantTreeAt(x, y, z, Random::Range(4, 8));
}

void TerrainGenerator::PlantTreeAt(int x, int y, int z, int height) {
    const int top = y + height;
    for (int ty = y + 1; ty <= top; ++ty) grid_.TrySetBlock(x, ty, z, blocks::Id(BlockId::Log));
    for (int tx = x - 2; tx <= x + 2; ++tx) {
        for (int ty = top - 2; ty <= top + 2; ++ty) {
            for (int tz = z - 2; tz <= z + 2; ++tz) {
                if (grid_.GetBlock(tx, ty, tz) == blocks::Id(BlockId::Log)) continue;
                if (ty <= top || InCrownPlus(tx - x, tz - z)) grid_.TrySetBlock(tx, ty, tz, blocks::Id(BlockId::Leaves));
            }
        }
    }
}

void TerrainGenerator::PlantGrass() {
    const int W = grid_.width(), H = grid_.height();
    std::vector<float> plantNoise(W);
    std::vector<uint8_t> hasNoise(W);
    for (int x = 0; x < W; ++x) {
        std::fill(hasNoise.begin(), hasNoise.end(), 0);
        for (int y = kGrassMinY; y < H; ++y) {
            uint8_t* row = grid_.data() + grid_.Index(x, y, 0);
            uint8_t* above = y + 1 < H ? row + W : nullptr;
            for (int z = 0; z < W; ++z) {
                if (row[z] != kDirt || (above && above[z] != 0)) continue;
                if (!hasNoise[z]) {
                    plantNoise[z] = engine::PerlinNoise(static_cast<float>(seed_ + x) / 30.0f,
                                                        static_cast<float>(seed_ + z) / 30.0f);
                    hasNoise[z] = 1;
                }
                float p = plantNoise[z];
                float r1 = Random::Range(0.0f, p * 200.0f + 30.0f);
                float r2 = Random::Range(0.0f, p * 200.0f + 600.0f);
                float r3 = Random::Range(0.0f, p * 200.0f + 600.0f);
                row[z] = blocks::Id(BlockId::Grass);
                if (!above) continue;
                if (r1 < 2.0f) above[z] = blocks::Id(BlockId::Plant1);
                if (r2 < 2.0f) above[z] = blocks::Id(BlockId::Plant2);
                if (r3 < 2.0f) above[z] = blocks::Id(BlockId::Plant3);
            }
        }
    }
}

#include "world/TerrainGenerator.h"

#include <cmath>

#include "engine/core/Noise.h"
#include "engine/core/Random.h"
#include "world/BlockId.h"
#include "world/ByteLanes.h"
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

bool IsGrassCell(const uint8_t* row, const uint8_t* above, int z) { return row[z] == kDirt && (!above || above[z] == 0); }

// The first z from `from` holding dirt with air above (no row above: the sky), or `end`;
// sixteen cells at a time where none qualifies.
int NextGrassCell(const uint8_t* row, const uint8_t* above, int from, int end) {
    using namespace bytelanes;
    const Lanes dirt = Lanes{} + kDirt, zero = {};
    while (from + kLanes <= end) {
        Lanes hit = Load(row + from) == dirt;
        if (above) hit &= Load(above + from) == zero;
        if (AnyLane(hit)) break;
        from += kLanes;
    }
    while (from < end && !IsGrassCell(row, above, from)) ++from;
    return from;
}

bool InCrownPlus(int dx, int dz) { return (dx == 0 && (dz == 0 || dz == 1 || dz == -1)) || (dz == 0 && (dx == 1 || dx == -1)); }

}  // namespace

TerrainGenerator::TerrainGenerator(BlockGrid& grid, int seed, int threads, const TerrainKernels* kernels)
    : grid_(grid), seed_(seed), threads_(threads), kernels_(kernels ? *kernels : BestTerrainKernels()) {}

TerrainJob TerrainGenerator::Job(uint8_t* cells) {
    return {cells, inside_.data(), grid_.width(), grid_.height(), seed_, {}, {}, {}};
}

void TerrainGenerator::RunSlabs(void (*kernel)(const TerrainJob&, int), const TerrainJob& job) {
    ParallelFor(grid_.width(), threads_, [&](int x) { kernel(job, x); });
}

void TerrainGenerator::RunTerrain(uint8_t* cells) {
    LatticeHash hash = TerrainLattice(seed_, grid_.width(), grid_.height());
    TerrainJob job = Job(cells);
    job.terrainHash = hash.view();
    RunSlabs(kernels_.terrain, job);
}

float TerrainGenerator::GenerateWorld() {
    inside_.assign(grid_.size(), 0);
    RunTerrain(grid_.data());
    const int last = grid_.width() - 1;
    if (last < 0 || grid_.height() == 0) return 0.0f;
    return TerrainDensityAt(seed_, grid_.width(), grid_.height(), last, grid_.height() - 1, last);
}

void TerrainGenerator::MarkInsideCells() {
    // The ore pass needs the terrain densities; without the terrain pass's marks, compute
    // them again on a scratch copy so the grid itself is not touched.
    std::vector<uint8_t> scratch(grid_.size());
    inside_.assign(grid_.size(), 0);
    RunTerrain(scratch.data());
}

void TerrainGenerator::SpawnOres() {
    if (inside_.size() != grid_.size()) MarkInsideCells();
    LatticeHash hashes[kOreRuleCount];
    ParallelFor(kOreRuleCount, threads_,
                [&](int r) { hashes[r] = OreLattice(r, seed_, grid_.width(), grid_.height()); });
    TerrainJob job = Job(grid_.data());
    for (int r = 0; r < kOreRuleCount; ++r) job.oreHash[r] = hashes[r].view();
    RunSlabs(kernels_.ores, job);
    std::vector<uint8_t>().swap(inside_);
}

void TerrainGenerator::GenerateCaves() {
    LatticeHash hash = CaveLattice(seed_, grid_.width(), grid_.height());
    TerrainJob job = Job(grid_.data());
    job.caveHash = hash.view();
    RunSlabs(kernels_.caves, job);
}

void TerrainGenerator::GenerateAll() {
    GenerateWorld();
    SpawnOres();
    GenerateCaves();
    Random::InitState(seed_);
    Plant();
}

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
    // The workers find every grass cell (dirt with air above) of each x-slab, in loop order,
    // with its column's plant noise. Turning a cell to grass and setting a plant above it makes
    // no other cell a grass cell or stops one being one, so the cells found before any draw
    // are the cells the draws below visit, in order, on this thread.
    struct GrassCell {
        int y, z;
        float plantNoise;
    };
    std::vector<std::vector<GrassCell>> slabs(static_cast<size_t>(W));
    const BlockGrid& grid = grid_;  // the workers only read
    ParallelFor(W, threads_, [&](int x) {
        auto& cells = slabs[static_cast<size_t>(x)];
        for (int y = kGrassMinY; y < H; ++y) {
            const uint8_t* row = grid.data() + grid.Index(x, y, 0);
            const uint8_t* above = y + 1 < H ? row + W : nullptr;
            for (int z = NextGrassCell(row, above, 0, W); z < W; z = NextGrassCell(row, above, z + 1, W))
                cells.push_back({y, z, engine::PerlinNoise(SeededFloat(seed_, x) / 30.0f, SeededFloat(seed_, z) / 30.0f)});
        }
    });
    uint8_t* cells = grid_.data();
    for (int x = 0; x < W; ++x) {
        for (const GrassCell& cell : slabs[static_cast<size_t>(x)]) {
            uint8_t* row = cells + grid_.Index(x, cell.y, 0);
            uint8_t* above = cell.y + 1 < H ? row + W : nullptr;
            const float p = cell.plantNoise;
            float r1 = Random::Range(0.0f, p * 200.0f + 30.0f);
            float r2 = Random::Range(0.0f, p * 200.0f + 600.0f);
            float r3 = Random::Range(0.0f, p * 200.0f + 600.0f);
            row[cell.z] = blocks::Id(BlockId::Grass);
            if (!above) continue;
            if (r1 < 2.0f) above[cell.z] = blocks::Id(BlockId::Plant1);
            if (r2 < 2.0f) above[cell.z] = blocks::Id(BlockId::Plant2);
            if (r3 < 2.0f) above[cell.z] = blocks::Id(BlockId::Plant3);
        }
    }
}

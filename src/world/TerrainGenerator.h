#pragma once
// The four generation passes over a whole grid: terrain, ores, caves, vegetation.
// One seed always gives one world, on any number of threads: the first three passes split
// the grid into independent x-slabs; the vegetation pass makes its random draws from the
// shared stream in a fixed order on the calling thread (only its plant noise is shared out).
#include <cstdint>
#include <vector>

#include "world/BlockGrid.h"

struct TerrainKernels;

class TerrainGenerator {
public:
    // threads: 0 uses every core. kernels: the pure passes' code, by default the best this CPU runs.
    TerrainGenerator(BlockGrid& grid, int seed, int threads = 0, const TerrainKernels* kernels = nullptr);

    // Fills every cell from the terrain density; returns the density of the last cell visited.
    float GenerateWorld();
    // Ore, dirt and gravel pockets inside the ground.
    void SpawnOres();
    // Carves caves; bedrock stays.
    void GenerateCaves();
    // Trees, then grass and plants; draws from engine::Random.
    void Plant();
    // Every pass in order, the vegetation drawing from the shared stream seeded with the world's
    // seed: the finished world that seed always makes.
    void GenerateAll();

    // A trunk of `height` logs on the root cell (x, y, z) and its crown of leaves.
    void PlantTreeAt(int x, int y, int z, int height);

    static constexpr int kGrassMinY = 19;

private:
    struct TerrainJob Job(uint8_t* cells);
    void RunSlabs(void (*kernel)(const struct TerrainJob&, int), const struct TerrainJob& job);
    void RunTerrain(uint8_t* cells);
    void MarkInsideCells();
    void PlantTree(int x, int z);
    void PlantGrass();

    BlockGrid& grid_;
    int seed_;
    int threads_;
    const TerrainKernels& kernels_;
    std::vector<uint8_t> inside_;  // terrain density > 0.4, kept from the terrain pass for the ore pass
};

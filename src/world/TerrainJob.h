#pragma once
// What the generation kernels work on: the raw grid and the per-cell "inside the ground"
// marks of the terrain pass. Internal to the world generator.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/LatticeHash.h"

inline constexpr int kOreRuleCount = 7;

// The seed plus a cell offset, in 64 bits: every int seed works and the sum stays exact.
inline int64_t Seeded(int seed, int offset) { return int64_t{seed} + offset; }
inline float SeededFloat(int seed, int offset) { return static_cast<float>(Seeded(seed, offset)); }

struct TerrainJob {
    uint8_t* cells = nullptr;   // width x height x width ids, x outermost
    uint8_t* inside = nullptr;  // 1 where the terrain density exceeds 0.4
    int width = 0;
    int height = 0;
    int seed = 0;
    // Gradient tables of the pass's noise fields; empty views use the permutation lookups.
    LatticeHashView terrainHash;
    LatticeHashView caveHash;
    LatticeHashView oreHash[kOreRuleCount];
};

// One x-slab (all y and z for one x) at a time; slabs are independent.
struct TerrainKernels {
    void (*terrain)(const TerrainJob& job, int x);
    void (*ores)(const TerrainJob& job, int x);
    void (*caves)(const TerrainJob& job, int x);
    void (*simplexMany)(const float* x, const float* y, const float* z, float* out, size_t count);
};

// Plain kernels, one cell at a time; always available.
const TerrainKernels& ScalarTerrainKernels();
// Four cells at a time in portable vectors (NEON, SSE2); always available.
const TerrainKernels& FourLaneTerrainKernels();
// Eight cells at a time on AVX2, or null when this build lacks them; call only on a CPU with AVX2.
const TerrainKernels* Avx2TerrainKernels();
// Sixteen cells at a time on AVX-512 with byte permutes (F, BW, DQ, VBMI), or null when this
// build lacks them; call only on a CPU with all four.
const TerrainKernels* Avx512TerrainKernels();

// What the CPU offers the kernels.
struct KernelCpu {
    bool avx2 = false;
    bool avx512 = false;  // F, BW, DQ and VBMI, with the OS saving their registers
};
KernelCpu ThisKernelCpu();
// The widest kernels a CPU with these features runs, falling back to narrower ones.
const TerrainKernels& TerrainKernelsFor(KernelCpu cpu);
// The best kernels this CPU runs.
const TerrainKernels& BestTerrainKernels();

struct NamedTerrainKernels {
    const char* name;
    const TerrainKernels* kernels;
};
// Every kernel set this CPU runs, narrowest first.
std::vector<NamedTerrainKernels> RunnableTerrainKernels();
// Density of one cell by the terrain formula (the same arithmetic as the kernels).
float TerrainDensityAt(int seed, int width, int height, int x, int y, int z);
// The corner tables covering every sample of a pass over a width x height x width grid.
LatticeHash TerrainLattice(int seed, int width, int height);
LatticeHash CaveLattice(int seed, int width, int height);
LatticeHash OreLattice(int rule, int seed, int width, int height);

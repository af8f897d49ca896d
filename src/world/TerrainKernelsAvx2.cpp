// The generation kernels eight cells at a time on AVX2; chosen at run time by a CPU check.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "world/TerrainJob.h"

// The build compiles this file with AVX2 and without fused multiply-add contraction, so that its
// results are bit-identical to the scalar kernels'.
#if defined(__AVX2__)
#define BW_WANT_AVX2_LANES 1
#include "world/Lanes.h"
#include "world/SimplexKernel.h"
#include "world/TerrainKernels.h"

namespace {
TerrainKernels MakeAvx2Kernels() { return MakeTerrainKernels<Lane8>(); }
}  // namespace

// Only called once the CPU is known to run AVX2: everything in this file may use it.
const TerrainKernels* Avx2TerrainKernels() {
    static const TerrainKernels kernels = MakeAvx2Kernels();
    return &kernels;
}
#else
const TerrainKernels* Avx2TerrainKernels() { return nullptr; }
#endif

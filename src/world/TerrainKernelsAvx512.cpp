// The generation kernels sixteen cells at a time on AVX-512; chosen at run time by a CPU check.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "world/TerrainJob.h"

// The build compiles this file for AVX-512 (F, BW, DQ, VBMI) and without fused multiply-add
// contraction, so that its results are bit-identical to the scalar kernels'.
#if defined(__AVX512F__) && defined(__AVX512BW__) && defined(__AVX512DQ__) && defined(__AVX512VBMI__)
#define BW_WANT_AVX512_LANES 1
#include "world/Lanes.h"
#include "world/SimplexKernel.h"
#include "world/TerrainKernels.h"

namespace {
TerrainKernels MakeAvx512Kernels() { return MakeTerrainKernels<Lane16>(); }
}  // namespace

// Only called once the CPU is known to run these instructions: everything in this file may use them.
const TerrainKernels* Avx512TerrainKernels() {
    static const TerrainKernels kernels = MakeAvx512Kernels();
    return &kernels;
}
#else
const TerrainKernels* Avx512TerrainKernels() { return nullptr; }
#endif

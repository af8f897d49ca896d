// The generation kernels four cells at a time in portable vectors: the fast path on ARM
// phones (NEON) and on x86-64 CPUs without AVX2 (SSE2).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "world/TerrainJob.h"

// The build compiles this file without fused multiply-add contraction, so that its results
// are bit-identical to the scalar kernels'.
#define BW_WANT_FOUR_LANES 1
#include "world/Lanes.h"
#include "world/SimplexKernel.h"
#include "world/TerrainKernels.h"

const TerrainKernels& FourLaneTerrainKernels() {
    static const TerrainKernels kernels = MakeTerrainKernels<Lane4>();
    return kernels;
}

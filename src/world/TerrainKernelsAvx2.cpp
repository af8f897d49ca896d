// The generation kernels eight cells at a time on AVX2; chosen at run time by a CPU check.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "world/TerrainJob.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#pragma GCC push_options
#pragma GCC target("avx2")
#pragma GCC optimize("fp-contract=off")
#define BW_WANT_AVX2_LANES 1
#include "world/Lanes.h"
#include "world/SimplexKernel.h"
#include "world/TerrainKernels.h"

namespace {
TerrainKernels MakeAvx2Kernels() { return MakeTerrainKernels<Lane8>(); }
}  // namespace
#pragma GCC pop_options

const TerrainKernels* Avx2TerrainKernels() {
    static const bool supported = __builtin_cpu_supports("avx2");
    static const TerrainKernels kernels = MakeAvx2Kernels();
    return supported ? &kernels : nullptr;
}
#else
const TerrainKernels* Avx2TerrainKernels() { return nullptr; }
#endif

const TerrainKernels& BestTerrainKernels() {
    const TerrainKernels* fast = Avx2TerrainKernels();
    return fast ? *fast : ScalarTerrainKernels();
}

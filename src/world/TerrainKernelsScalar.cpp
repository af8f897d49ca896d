// The generation kernels one cell at a time, for any CPU; also the scalar Simplex3.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#pragma GCC push_options
#pragma GCC optimize("fp-contract=off")
#include "world/Lanes.h"
#include "world/SimplexKernel.h"
#include "world/TerrainKernels.h"
#include "world/Simplex.h"

float Simplex3(float x, float y, float z) { return Simplex3Lanes<Lane1>(x, y, z); }

const TerrainKernels& ScalarTerrainKernels() {
    static const TerrainKernels kernels = MakeTerrainKernels<Lane1>();
    return kernels;
}

float TerrainDensityAt(int seed, int width, int height, int x, int y, int z) {
    TerrainColumn column = MakeTerrainColumn(seed, x, z);
    return TerrainDensity<Lane1>(seed, height, x, y, z, column.scale, column.d);
}
#pragma GCC pop_options

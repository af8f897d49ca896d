/*
 * Forwards the whole batch to the simplexMany kernel that BestTerrainKernels supplies.
 */
#include "world/Simplex.h"

#include "world/TerrainJob.h"

void Simplex3Many(const float* x, const float* y, const float* z, float* out, size_t count) {
    BestTerrainKernels().simplexMany(x, y, z, out, count);
}

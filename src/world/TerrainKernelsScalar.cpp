// The generation kernels one cell at a time, for any CPU; also the scalar Simplex3.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "world/Lanes.h"
#include "world/SimplexKernel.h"
#include "world/TerrainKernels.h"
#include "world/Simplex.h"

float Simplex3(float x, float y, float z) { return Simplex3Lanes<Lane1>(x, y, z); }

// The table is built once, on the first call, and lives until the program ends, so a
// TerrainGenerator can hold a reference to it.
const TerrainKernels& ScalarTerrainKernels() {
    static const TerrainKernels kernels = MakeTerrainKernels<Lane1>();
    return kernels;
}

// No corner table is passed, so the noise comes from the permutation lookups.
float TerrainDensityAt(int seed, int width, int height, int x, int y, int z) {
    TerrainColumn column = MakeTerrainColumn(seed, x, z);
    return TerrainDensity<Lane1>(seed, height, x, y, SeededFloat(seed, z), column.scale, column.d);
}
namespace {

// Corners for coordinates running from lo to hi on each axis.
LatticeHash Cover(float x0, float x1, float y0, float y1, float z0, float z1) {
    return LatticeHash::Cover(x0, x1, y0, y1, z0, z1);
}

}  // namespace

// Finds the smallest and largest frequency divisor over the grid, then turns them into the range
// of noise coordinates. An empty result makes Noise use the permutation lookups.
LatticeHash TerrainLattice(int seed, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    // The frequency divisor depends on the column's 75-cell lattice square only.
    float lo = INFINITY, hi = -INFINITY;
    // With seed 150 and width 100 the squares run from 150 / 75 = 2 to 249 / 75 = 3, so four
    // column squares are sampled.
    const int64_t first = seed / 75, last = Seeded(seed, width - 1) / 75;
    for (int64_t a = first; a <= last; ++a)
        for (int64_t b = first; b <= last; ++b) {
            // Turns a square back into a cell offset that MakeTerrainColumn divides to the same
            // square. With seed 100, square 1 gives -25, outside the grid but still 75 / 75 = 1.
            auto offset = [&](int64_t square) { return static_cast<int>(square * 75 - seed); };
            float scale = MakeTerrainColumn(seed, offset(a), offset(b)).scale;
            lo = std::min(lo, scale), hi = std::max(hi, scale);
        }
    // A divisor of zero or less gives no usable bounds for the divisions below.
    if (!(lo > 0)) return {};
    // With seed 150, width 100 and divisors from 20 to 50, this runs from 150 / 50 = 3 to 249 / 20
    // = 12.45. The y range starts at 0 because TerrainDensity adds no seed to y.
    float xz0 = static_cast<float>(seed) / hi, xz1 = SeededFloat(seed, width - 1) / lo;
    return Cover(xz0, xz1, 0.0f, static_cast<float>(height - 1) / lo, xz0, xz1);
}

// The divisor is fixed, so the first and last cells bound each axis. CaveCoord is shared with
// CaveSlab, which keeps these ends equal to the sampled values; here y carries the seed too.
LatticeHash CaveLattice(int seed, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    float xz0 = CaveCoord(seed, 0), xz1 = CaveCoord(seed, width - 1);
    return Cover(xz0, xz1, CaveCoord(seed, 0), CaveCoord(seed, height - 1), xz0, xz1);
}

// Each rule needs its own table because offsets and divisors differ. Rule 3 with seed 0 and width
// 21 spans 2048 / 20 = 102.4 to 2068 / 20 = 103.4.
LatticeHash OreLattice(int rule, int seed, int width, int height) {
    if (width <= 0 || height <= 0 || rule < 0 || rule >= kOreRuleCount) return {};
    const OreRule& r = kOreRules[rule];
    float xz0 = OreCoord(seed, r, 0, r.divisorXZ), xz1 = OreCoord(seed, r, width - 1, r.divisorXZ);
    return Cover(xz0, xz1, OreCoord(seed, r, 0, r.divisorY), OreCoord(seed, r, height - 1, r.divisorY), xz0, xz1);
}

// On other compilers or processors both flags stay false, which leads TerrainKernelsFor to the
// four-lane kernels.
KernelCpu ThisKernelCpu() {
    KernelCpu cpu;
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // The checks include the OS's saving of the wide registers.
    cpu.avx2 = __builtin_cpu_supports("avx2");
    // All four are required together because the sixteen-lane file is compiled to use any of them.
    cpu.avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                 __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vbmi");
#endif
    return cpu;
}

const TerrainKernels& TerrainKernelsFor(KernelCpu cpu) {
    // The CPU flag is tested before the getter is called, since the getter itself is compiled with
    // the wide instructions. A null from it means the build lacks that set, and the next narrower
    // one is tried.
    if (const TerrainKernels* k = cpu.avx512 ? Avx512TerrainKernels() : nullptr) return *k;
    if (const TerrainKernels* k = cpu.avx2 ? Avx2TerrainKernels() : nullptr) return *k;
    return FourLaneTerrainKernels();
}

const TerrainKernels& BestTerrainKernels() {
    // The CPU is queried on the first call only; later calls reuse the reference.
    static const TerrainKernels& best = TerrainKernelsFor(ThisKernelCpu());
    return best;
}

std::vector<NamedTerrainKernels> RunnableTerrainKernels() {
    const KernelCpu cpu = ThisKernelCpu();
    std::vector<NamedTerrainKernels> sets{{"one lane", &ScalarTerrainKernels()}, {"four lanes", &FourLaneTerrainKernels()}};
    if (cpu.avx2 && Avx2TerrainKernels()) sets.push_back({"eight lanes", Avx2TerrainKernels()});
    if (cpu.avx512 && Avx512TerrainKernels()) sets.push_back({"sixteen lanes", Avx512TerrainKernels()});
    return sets;
}

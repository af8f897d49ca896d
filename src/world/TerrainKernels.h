#pragma once
// The terrain, ore and cave passes over one x-slab, written once over a lane type.
// Internal header: include it only after Lanes.h and SimplexKernel.h.
#include <vector>

#include "engine/core/Noise.h"
#include "world/TerrainJob.h"

namespace {

// Noise through the view's corner table when there is one, else the permutation lookups.
template <class V>
BW_SIMPLEX_INLINE typename V::F Noise(const LatticeHashView& view, typename V::F x, typename V::F y, typename V::F z) {
    if (view.table) return Simplex3Lanes<V, TableHash>(x, y, z, TableHash{view});
    return Simplex3Lanes<V>(x, y, z);
}

// Runs body<V>(z) on full batches of V's width, then body<Lane1>(z) on the rest.
template <class V, class Body>
void ForEachBatch(int count, Body&& body) {
    int z = 0;
    for (; z + V::kWidth <= count; z += V::kWidth) body.template operator()<V>(z);
    for (; z < count; ++z) body.template operator()<Lane1>(z);
}

// Terrain: low-frequency 2D noise per column shapes the surface; 3D simplex noise adds relief.
struct TerrainColumn {
    float scale;  // the simplex frequency divisor
    float d;      // ruggedness: the height term's divisor
    bool sand;    // m > 30
};

inline TerrainColumn MakeTerrainColumn(int seed, int x, int z) {
    float scale = engine::PerlinNoise(static_cast<float>(Seeded(seed, x) / 75), static_cast<float>(Seeded(seed, z) / 75)) *
                      30.0f + 30.0f;
    float m = engine::PerlinNoise(SeededFloat(seed, x - 512) / 100.0f, SeededFloat(seed, z - 512) / 100.0f) * 50.0f;
    float d = (m - 20.0f) / -3.0f + 10.0f;
    return {scale, d, m > 30.0f};
}

// seedZ: the seed plus the column's z, as a float (SeededFloat).
template <class V>
BW_SIMPLEX_INLINE typename V::F TerrainDensity(int seed, int height, int x, int y, typename V::F seedZ,
                                               typename V::F scale, typename V::F d, const LatticeHashView& hash = {}) {
    typename V::F a = V::Set(SeededFloat(seed, x)) / scale;
    typename V::F b = V::Set(static_cast<float>(y)) / scale;
    typename V::F c = seedZ / scale;
    return Noise<V>(hash, a, b, c) + V::Set(static_cast<float>(height - 25 - y)) / d;
}

template <class V>
void TerrainSlab(const TerrainJob& job, int x) {
    const int W = job.width, H = job.height;
    std::vector<float> scale(W), d(W), seedZ(W);
    std::vector<int32_t> sand(W), edge(W);
    for (int z = 0; z < W; ++z) {
        TerrainColumn column = MakeTerrainColumn(job.seed, x, z);
        scale[z] = column.scale;
        d[z] = column.d;
        sand[z] = column.sand ? -1 : 0;
        edge[z] = (x == 0 || z == 0 || x == W - 1 || z == W - 1) ? -1 : 0;
        seedZ[z] = SeededFloat(job.seed, z);
    }
    for (int y = 0; y < H; ++y) {
        size_t row = (static_cast<size_t>(x) * H + y) * W;
        ForEachBatch<V>(W, [&]<class L>(int z) {
            using I = typename L::I;
            auto loadI = [](const int32_t* p) {
                I v;
                std::memcpy(&v, p, sizeof v);
                return v;
            };
            typename L::F n =
                TerrainDensity<L>(job.seed, H, x, y, L::Load(&seedZ[z]), L::Load(&scale[z]), L::Load(&d[z]), job.terrainHash);
            I over01 = L::Gt(n, L::Set(0.1f)), over04 = L::Gt(n, L::Set(0.4f)), over08 = L::Gt(n, L::Set(0.8f));
            I isSand = loadI(&sand[z]);
            I soil = L::SelectI(isSand, L::SetI(6), L::SetI(1));
            I id = L::SelectI(over01, soil, L::SetI(0));
            id = L::SelectI(L::SelectI(isSand, over08, over04), L::SetI(3), id);
            if (y == 0) id = L::SetI(4);
            id = L::SelectI(loadI(&edge[z]) & over04, L::SetI(4), id);
            L::StoreBytes(job.cells + row + z, id);
            L::StoreBytes(job.inside + row + z, over04 & L::SetI(1));
        });
    }
}

// Ores: seven noise fields, each marking pockets where it peaks; later rules win.
struct OreRule {
    int offset;
    float divisorXZ;
    float divisorY;
    float threshold;
    int belowY;  // the rule applies only under this height
    int32_t id;
};

// The last rule's "x 0.03125" is the same float result as "/ 32".
inline constexpr OreRule kOreRules[] = {
    {512, 10.0f, 10.0f, 0.875f, 1 << 30, 8},  {256, 14.0f, 18.0f, 0.92f, 64, 9},
    {1028, 17.0f, 17.0f, 0.94f, 32, 10},      {2048, 20.0f, 20.0f, 0.94f, 52, 11},
    {4096, 20.0f, 20.0f, 0.955f, 45, 12},     {1000, 30.0f, 30.0f, 0.9f, 1 << 30, 1},
    {2000, 32.0f, 32.0f, 0.9f, 1 << 30, 7},
};
static_assert(sizeof kOreRules / sizeof kOreRules[0] == kOreRuleCount);

inline float OreCoord(int seed, const OreRule& rule, int v, float divisor) {
    return SeededFloat(seed, rule.offset + v) / divisor;
}

template <class V>
void OreSlab(const TerrainJob& job, int x) {
    const int W = job.width, H = job.height;
    // Per rule: the x coordinate, then one z coordinate per column.
    std::vector<float> zc(static_cast<size_t>(kOreRuleCount) * W);
    float xc[kOreRuleCount];
    for (int r = 0; r < kOreRuleCount; ++r) {
        xc[r] = OreCoord(job.seed, kOreRules[r], x, kOreRules[r].divisorXZ);
        for (int z = 0; z < W; ++z) zc[static_cast<size_t>(r) * W + z] = OreCoord(job.seed, kOreRules[r], z, kOreRules[r].divisorXZ);
    }
    for (int y = 0; y < H; ++y) {
        size_t row = (static_cast<size_t>(x) * H + y) * W;
        float yc[kOreRuleCount];
        for (int r = 0; r < kOreRuleCount; ++r) yc[r] = OreCoord(job.seed, kOreRules[r], y, kOreRules[r].divisorY);
        ForEachBatch<V>(W, [&]<class L>(int z) {
            using I = typename L::I;
            I inside = L::EqI(L::LoadBytes(job.inside + row + z), L::SetI(1));
            if (!L::Any(inside)) return;
            // The last matching rule wins, so try them from the end and stop once all are decided.
            I undecided = inside, id = L::SetI(0);
            for (int r = kOreRuleCount - 1; r >= 0 && L::Any(undecided); --r) {
                const OreRule& rule = kOreRules[r];
                if (y >= rule.belowY) continue;
                typename L::F v =
                    Noise<L>(job.oreHash[r], L::Set(xc[r]), L::Set(yc[r]), L::Load(&zc[static_cast<size_t>(r) * W + z]));
                I hit = L::Ge(v, L::Set(rule.threshold)) & undecided;
                id = L::SelectI(hit, L::SetI(rule.id), id);
                undecided &= ~hit;
            }
            I decided = inside & ~undecided;
            if (!L::Any(decided)) return;
            L::StoreBytes(job.cells + row + z, L::SelectI(decided, id, L::LoadBytes(job.cells + row + z)));
        });
    }
}

// Caves: where one more noise field peaks, everything but bedrock becomes air.
inline float CaveCoord(int seed, int v) { return SeededFloat(seed, v) / 40.0f; }

template <class V>
void CaveSlab(const TerrainJob& job, int x) {
    const int W = job.width, H = job.height;
    std::vector<float> zc(W);
    for (int z = 0; z < W; ++z) zc[z] = CaveCoord(job.seed, z);
    const float xc = CaveCoord(job.seed, x);
    for (int y = 0; y < H; ++y) {
        size_t row = (static_cast<size_t>(x) * H + y) * W;
        const float yc = CaveCoord(job.seed, y);
        ForEachBatch<V>(W, [&]<class L>(int z) {
            using I = typename L::I;
            I cell = L::LoadBytes(job.cells + row + z);
            I carvable = ~L::EqI(cell, L::SetI(0)) & ~L::EqI(cell, L::SetI(4));
            if (!L::Any(carvable)) return;
            typename L::F v = Noise<L>(job.caveHash, L::Set(xc), L::Set(yc), L::Load(&zc[z]));
            I carve = L::Ge(v, L::Set(0.8f)) & carvable;
            L::StoreBytes(job.cells + row + z, L::SelectI(carve, L::SetI(0), cell));
        });
    }
}

template <class V>
void SimplexMany(const float* x, const float* y, const float* z, float* out, size_t count) {
    size_t i = 0;
    for (; i + V::kWidth <= count; i += V::kWidth)
        V::Store(out + i, Simplex3Lanes<V>(V::Load(x + i), V::Load(y + i), V::Load(z + i)));
    for (; i < count; ++i) out[i] = Simplex3Lanes<Lane1>(x[i], y[i], z[i]);
}

template <class V>
TerrainKernels MakeTerrainKernels() {
    return {&TerrainSlab<V>, &OreSlab<V>, &CaveSlab<V>, &SimplexMany<V>};
}

}  // namespace

#pragma once
// 3D simplex noise over a lane type (see Lanes.h): skew 1/3, unskew 1/6, kernel radius
// squared 0.6, twelve cube-edge gradients, sum scaled by 32, hashed through the reference
// permutation of improved noise repeated to 512 entries.
//
// Internal header: include it only after Lanes.h.
#include "world/LatticeHash.h"
#include "world/SimplexTables.h"

namespace {

constexpr float kSkew3 = 1.0f / 3.0f;
constexpr float kUnskew3 = 1.0f / 6.0f;
constexpr float kUnskew3x2 = 2.0f * kUnskew3;
constexpr float kUnskew3x3 = 3.0f * kUnskew3;
constexpr float kRadiusSquared = 0.6f;
constexpr float kNoiseScale = 32.0f;

// Inlined into the pass kernels so that a batch of lanes stays in registers.
#define BW_SIMPLEX_INLINE __attribute__((always_inline)) inline

// Dot product of gradient h (0..11) of the cube-edge set with (x, y, z):
// h < 4 uses (+-x, +-y), h < 8 (+-x, +-z), else (+-y, +-z); bit 0 flips the first, bit 1 the second.
template <class V>
BW_SIMPLEX_INLINE typename V::F SimplexGradDot(typename V::I h, typename V::F x, typename V::F y, typename V::F z) {
    typename V::F u = V::Select(V::LtI(h, V::SetI(8)), x, y);
    typename V::F v = V::Select(V::LtI(h, V::SetI(4)), y, z);
    u = V::NegateWhere(V::EqI(h & V::SetI(1), V::SetI(1)), u);
    v = V::NegateWhere(V::EqI(h & V::SetI(2), V::SetI(2)), v);
    return u + v;
}

// One corner's share: (0.6 - r^2)^4 * grad . d, or 0 outside the kernel.
template <class V>
BW_SIMPLEX_INLINE typename V::F SimplexCorner(typename V::I h, typename V::F x, typename V::F y, typename V::F z) {
    typename V::F t = V::Set(kRadiusSquared) - x * x - y * y - z * z;
    typename V::F t2 = t * t;
    typename V::F n = t2 * t2 * SimplexGradDot<V>(h, x, y, z);
    return V::Select(V::Lt(t, V::Set(0.0f)), V::Set(0.0f), n);
}

// table[index & 255] of one of the permutation tables: in registers where the lanes can
// permute bytes, else a gather from the 512-entry copy (which never needs the mask).
template <class V>
BW_SIMPLEX_INLINE typename V::I PermLookup(const int32_t* table512, const uint8_t* bytes, typename V::I index) {
    if constexpr (requires { V::LookupByte(bytes, index); })
        return V::LookupByte(bytes, index);
    else
        return V::Gather(table512, index);
}

// Gradient indices through the chained permutation lookups.
struct PermHash {
    template <class V>
    struct Origin {
        typename V::I ii, jj, kk;
    };
    template <class V>
    BW_SIMPLEX_INLINE Origin<V> At(typename V::I i, typename V::I j, typename V::I k) const {
        const typename V::I mask = V::SetI(255);
        return {i & mask, j & mask, k & mask};
    }
    template <class V>
    BW_SIMPLEX_INLINE typename V::I Corner(const Origin<V>& o, typename V::I di, typename V::I dj, typename V::I dk) const {
        using namespace simplex_tables;
        auto perm = [](typename V::I index) { return PermLookup<V>(kPerm, kPermBytes.data(), index); };
        return PermLookup<V>(kPermMod12, kPermMod12Bytes.data(), o.ii + di + perm(o.jj + dj + perm(o.kk + dk)));
    }
};

// Gradient indices from a table of the corners of a box (LatticeHash): one lookup each.
struct TableHash {
    LatticeHashView view;
    template <class V>
    struct Origin {
        typename V::I index;
    };
    template <class V>
    BW_SIMPLEX_INLINE Origin<V> At(typename V::I i, typename V::I j, typename V::I k) const {
        return {(i - V::SetI(view.i0)) * V::SetI(view.strideI) + (j - V::SetI(view.j0)) * V::SetI(view.strideJ) +
                (k - V::SetI(view.k0))};
    }
    template <class V>
    BW_SIMPLEX_INLINE typename V::I Corner(const Origin<V>& o, typename V::I di, typename V::I dj, typename V::I dk) const {
        return V::GatherByte(view.table, o.index + di * V::SetI(view.strideI) + dj * V::SetI(view.strideJ) + dk);
    }
};

template <class V, class Hash = PermHash>
BW_SIMPLEX_INLINE typename V::F Simplex3Lanes(typename V::F xin, typename V::F yin, typename V::F zin,
                                              const Hash& hash = Hash{}) {
    using F = typename V::F;
    using I = typename V::I;

    // Skew into the simplex lattice to find the cell's origin corner.
    F s = (xin + yin + zin) * V::Set(kSkew3);
    I i = V::FloorToInt(xin + s), j = V::FloorToInt(yin + s), k = V::FloorToInt(zin + s);
    F t = V::ToFloat(i + j + k) * V::Set(kUnskew3);
    F x0 = xin - (V::ToFloat(i) - t), y0 = yin - (V::ToFloat(j) - t), z0 = zin - (V::ToFloat(k) - t);

    // Which of the six tetrahedra: the order of the offsets' sizes picks the middle corners.
    I xy = V::Ge(x0, y0), yz = V::Ge(y0, z0), xz = V::Ge(x0, z0);
    I i1 = xy & xz, j1 = ~xy & yz, k1 = ~xz & ~yz;
    I i2 = xy | xz, j2 = ~xy | yz, k2 = ~xz | ~yz;
    const I one = V::SetI(1);
    i1 &= one, j1 &= one, k1 &= one, i2 &= one, j2 &= one, k2 &= one;

    F x1 = x0 - V::ToFloat(i1) + V::Set(kUnskew3), y1 = y0 - V::ToFloat(j1) + V::Set(kUnskew3),
      z1 = z0 - V::ToFloat(k1) + V::Set(kUnskew3);
    F x2 = x0 - V::ToFloat(i2) + V::Set(kUnskew3x2), y2 = y0 - V::ToFloat(j2) + V::Set(kUnskew3x2),
      z2 = z0 - V::ToFloat(k2) + V::Set(kUnskew3x2);
    F x3 = x0 - V::Set(1.0f) + V::Set(kUnskew3x3), y3 = y0 - V::Set(1.0f) + V::Set(kUnskew3x3),
      z3 = z0 - V::Set(1.0f) + V::Set(kUnskew3x3);

    const auto origin = hash.template At<V>(i, j, k);
    const I zero = V::SetI(0);
    I h0 = hash.template Corner<V>(origin, zero, zero, zero);
    I h1 = hash.template Corner<V>(origin, i1, j1, k1);
    I h2 = hash.template Corner<V>(origin, i2, j2, k2);
    I h3 = hash.template Corner<V>(origin, one, one, one);

    F n0 = SimplexCorner<V>(h0, x0, y0, z0);
    F n1 = SimplexCorner<V>(h1, x1, y1, z1);
    F n2 = SimplexCorner<V>(h2, x2, y2, z2);
    F n3 = SimplexCorner<V>(h3, x3, y3, z3);
    return V::Set(kNoiseScale) * (n0 + n1 + n2 + n3);
}

}  // namespace

/*
 * Cover precomputes the simplex gradient index of each lattice corner in a padded box, k varying
 * fastest, and view hands out the origin and strides that address that layout.
 */
#include "world/LatticeHash.h"

#include <cmath>

#include "world/SimplexTables.h"

namespace {
// Room for the skewed coordinates' rounding and for the far corner (+1 on every axis).
constexpr int kMargin = 2;
}  // namespace

LatticeHash LatticeHash::Cover(float x0, float x1, float y0, float y1, float z0, float z1, size_t maxEntries) {
    LatticeHash h;
    // The magnitude limit keeps the skewed coordinates within int range for the casts below.
    for (float v : {x0, x1, y0, y1, z0, z1})
        if (!std::isfinite(v) || std::fabs(v) > 1.0e7f) return h;
    // The skew adds a third of the coordinate sum; with all bounds 0, each axis runs from -2 to 3,
    // six entries.
    const double sLo = (double(x0) + y0 + z0) / 3.0, sHi = (double(x1) + y1 + z1) / 3.0;
    auto lo = [&](float v) { return static_cast<int>(std::floor(v + sLo)) - kMargin; };
    auto hi = [&](float v) { return static_cast<int>(std::floor(v + sHi)) + kMargin + 1; };
    h.i0_ = lo(x0), h.j0_ = lo(y0), h.k0_ = lo(z0);
    h.ni_ = hi(x1) - h.i0_ + 1, h.nj_ = hi(y1) - h.j0_ + 1, h.nk_ = hi(z1) - h.k0_ + 1;
    const size_t entries = size_t(h.ni_) * size_t(h.nj_) * size_t(h.nk_);
    if (entries > maxEntries) return LatticeHash{};
    h.table_.resize(entries + 3);  // gathers read four bytes at the last entry
    const int32_t* perm = simplex_tables::kPerm;
    const int32_t* permMod12 = simplex_tables::kPermMod12;
    size_t n = 0;
    for (int i = 0; i < h.ni_; ++i)
        for (int j = 0; j < h.nj_; ++j)
            for (int k = 0; k < h.nk_; ++k) {
                // Negative corners wrap too: -1 becomes 255.
                int ii = (h.i0_ + i) & 255, jj = (h.j0_ + j) & 255, kk = (h.k0_ + k) & 255;
                h.table_[n++] = static_cast<uint8_t>(permMod12[ii + perm[jj + perm[kk]]]);
            }
    return h;
}

LatticeHashView LatticeHash::view() const {
    if (table_.empty()) return {};
    // The view points into table_, so this object must outlive it.
    return {table_.data(), i0_, j0_, k0_, nj_ * nk_, nk_};
}

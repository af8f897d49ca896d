#pragma once
// The simplex noise's gradient index for every lattice corner of a box, so a kernel reads it
// with one lookup instead of three chained permutation lookups. Each entry is exactly what
// the chained lookups give for that corner.
#include <cstddef>
#include <cstdint>
#include <vector>

// A read-only window on a table; empty (null table) means "use the permutation lookups".
struct LatticeHashView {
    const uint8_t* table = nullptr;
    int i0 = 0, j0 = 0, k0 = 0;  // the box's lowest corner
    int strideI = 0, strideJ = 0;
};

class LatticeHash {
public:
    LatticeHash() = default;
    // Every corner the noise can visit for points in [x0, x1] x [y0, y1] x [z0, z1]; empty
    // when the box would need more than `maxEntries` corners or the bounds are not finite.
    static LatticeHash Cover(float x0, float x1, float y0, float y1, float z0, float z1, size_t maxEntries = 1u << 24);

    LatticeHashView view() const;
    bool empty() const { return table_.empty(); }

private:
    std::vector<uint8_t> table_;
    int i0_ = 0, j0_ = 0, k0_ = 0, ni_ = 0, nj_ = 0, nk_ = 0;
};

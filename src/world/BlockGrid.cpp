#include "world/BlockGrid.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "engine/platform/Debug.h"

namespace {

// Sixteen lanes of cells; GCC and Clang map these onto SSE2 or NEON.
using Lanes = uint8_t __attribute__((vector_size(16)));
constexpr int kLaneCount = 16;
constexpr Lanes kLaneIndex = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

Lanes LoadLanes(const uint8_t* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

bool AnyLane(Lanes v) {
    uint64_t halves[2];
    std::memcpy(halves, &v, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

}  // namespace

BlockGrid::BlockGrid(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      cells_(static_cast<size_t>(width_), static_cast<size_t>(height_), static_cast<size_t>(width_), 0) {}

BlockGrid::BlockGrid(Cells cells) {
    bool square = cells.SizeX() == cells.SizeZ() && cells.SizeX() <= 1u << 20 && cells.SizeY() <= 1u << 20;
    if (!square) {
        engine::Debug::LogError("block grid refused: map of " + std::to_string(cells.SizeX()) + " x " +
                                std::to_string(cells.SizeY()) + " x " + std::to_string(cells.SizeZ()) +
                                " cells is not square in x and z");
        return;
    }
    width_ = static_cast<int>(cells.SizeX());
    height_ = static_cast<int>(cells.SizeY());
    cells_ = std::move(cells);
}

bool BlockGrid::BlockIsObscured(int x, int y, int z) const {
    return GetBlock(x - 1, y, z) != 0 && GetBlock(x + 1, y, z) != 0 && GetBlock(x, y - 1, z) != 0 &&
           GetBlock(x, y + 1, z) != 0 && GetBlock(x, y, z - 1) != 0 && GetBlock(x, y, z + 1) != 0;
}

bool BlockGrid::BlockIsShadedAt(int x, int y, int z) const {
    if (!Contains(x, y, z)) return false;
    return TopSolidY(x, z) > y;
}

int BlockGrid::TopSolidY(int x, int z) const {
    if (!Contains(x, 0, z)) return -1;
    const uint8_t* column = data() + Index(x, 0, z);
    for (int y = height_ - 1; y >= 0; --y) {
        if (column[static_cast<size_t>(y) * width_] != 0) return y;
    }
    return -1;
}

void BlockGrid::ReadRow(int x, int y, int z, int count, uint8_t* out) const {
    if (count <= 0) return;
    if (Contains(x, y, z) && z + count <= width_) {
        std::memcpy(out, data() + Index(x, y, z), static_cast<size_t>(count));
        return;
    }
    // The boundary rules per row: beside or below the grid everything is dirt; above it, air
    // over the grid's own columns and dirt beside them.
    const bool besideOrBelow = x < 0 || y < 0 || x >= width_;
    const int from = std::clamp(-z, 0, count), to = std::clamp(width_ - z, from, count);
    std::memset(out, 1, static_cast<size_t>(from));
    std::memset(out + to, 1, static_cast<size_t>(count - to));
    if (besideOrBelow) {
        std::memset(out + from, 1, static_cast<size_t>(to - from));
    } else if (y >= height_) {
        std::memset(out + from, 0, static_cast<size_t>(to - from));
    } else {
        std::memcpy(out + from, data() + Index(x, y, z + from), static_cast<size_t>(to - from));
    }
}

namespace {

// Cells (x, y, z .. z + count - 1): straight from the grid when they all lie inside it and the
// row is a full set of lanes (so every load stays within it), else copied into `scratch` by
// the boundary rules.
const uint8_t* RowView(const BlockGrid& grid, int x, int y, int z, int count, bool fullRow, uint8_t* scratch) {
    bool direct = fullRow && grid.Contains(x, y, z) && z + count <= grid.width();
    if (direct) return grid.data() + grid.Index(x, y, z);
    grid.ReadRow(x, y, z, count, scratch);
    return scratch;
}

}  // namespace

bool BlockGrid::InvisibleChunk(int cx, int cy, int cz, int chunkSize) const {
    // Row by row along z, sixteen cells at a time: a cell is visible when it is solid and
    // one of its six neighbours is air. The answer does not depend on the visiting order.
    const int x0 = cx * chunkSize, y0 = cy * chunkSize, z0 = cz * chunkSize;
    // Lanes past a short row's end hold leftovers; the lane mask drops them.
    uint8_t centre[kLaneCount + 2] = {}, xm[kLaneCount] = {}, xp[kLaneCount] = {}, ym[kLaneCount] = {},
            yp[kLaneCount] = {};
    const Lanes zero = {};
    for (int x = x0; x < x0 + chunkSize; ++x) {
        for (int y = y0; y < y0 + chunkSize; ++y) {
            for (int zs = z0; zs < z0 + chunkSize; zs += kLaneCount) {
                const int n = std::min(kLaneCount, z0 + chunkSize - zs);
                const Lanes inRow = kLaneIndex < static_cast<uint8_t>(n);
                const bool full = n == kLaneCount;
                const uint8_t* c = RowView(*this, x, y, zs - 1, n + 2, full, centre);
                Lanes solid = (LoadLanes(c + 1) != zero) & inRow;
                if (!AnyLane(solid)) continue;
                Lanes open = (LoadLanes(c) == zero) | (LoadLanes(c + 2) == zero) |
                             (LoadLanes(RowView(*this, x - 1, y, zs, n, full, xm)) == zero) |
                             (LoadLanes(RowView(*this, x + 1, y, zs, n, full, xp)) == zero) |
                             (LoadLanes(RowView(*this, x, y - 1, zs, n, full, ym)) == zero) |
                             (LoadLanes(RowView(*this, x, y + 1, zs, n, full, yp)) == zero);
                if (AnyLane(solid & open)) return false;
            }
        }
    }
    return true;
}

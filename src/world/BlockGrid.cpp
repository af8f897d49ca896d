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
    bool inside = count > 0 && Contains(x, y, z) && z + count <= width_;
    if (inside) {
        std::memcpy(out, data() + Index(x, y, z), static_cast<size_t>(count));
        return;
    }
    for (int i = 0; i < count; ++i) out[i] = GetBlock(x, y, z + i);
}

bool BlockGrid::InvisibleChunk(int cx, int cy, int cz, int chunkSize) const {
    // Row by row along z, sixteen cells at a time: a cell is visible when it is solid and
    // one of its six neighbours is air. The answer does not depend on the visiting order.
    const int x0 = cx * chunkSize, y0 = cy * chunkSize, z0 = cz * chunkSize;
    // Lanes past a short row's end hold leftovers; the lane mask drops them.
    uint8_t centre[kLaneCount + 2] = {}, xm[kLaneCount] = {}, xp[kLaneCount] = {}, ym[kLaneCount] = {},
            yp[kLaneCount] = {};
    for (int x = x0; x < x0 + chunkSize; ++x) {
        for (int y = y0; y < y0 + chunkSize; ++y) {
            for (int zs = z0; zs < z0 + chunkSize; zs += kLaneCount) {
                int n = std::min(kLaneCount, z0 + chunkSize - zs);
                ReadRow(x, y, zs - 1, n + 2, centre);
                ReadRow(x - 1, y, zs, n, xm);
                ReadRow(x + 1, y, zs, n, xp);
                ReadRow(x, y - 1, zs, n, ym);
                ReadRow(x, y + 1, zs, n, yp);
                Lanes zero = {};
                Lanes c = LoadLanes(centre + 1);
                Lanes open = (LoadLanes(centre) == zero) | (LoadLanes(centre + 2) == zero) |
                             (LoadLanes(xm) == zero) | (LoadLanes(xp) == zero) | (LoadLanes(ym) == zero) |
                             (LoadLanes(yp) == zero);
                Lanes visible = (c != zero) & open & (kLaneIndex < static_cast<uint8_t>(n));
                if (AnyLane(visible)) return false;
            }
        }
    }
    return true;
}

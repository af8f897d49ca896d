#include "world/BlockGrid.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "engine/platform/Debug.h"
#include "world/ByteLanes.h"

using namespace bytelanes;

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
    if (chunkSize <= 0) return true;
    uint8_t* kept = KeptInvisibility(cx, cy, cz, chunkSize);
    if (kept && *kept != kUnknown) return *kept == kInvisible;
    const bool invisible = ScanInvisibleChunk(cx, cy, cz, chunkSize);
    if (kept) *kept = invisible ? kInvisible : kVisible;
    return invisible;
}

uint8_t* BlockGrid::KeptInvisibility(int cx, int cy, int cz, int chunkSize) const {
    const auto across = static_cast<unsigned>((width_ + chunkSize - 1) / chunkSize);
    const auto up = static_cast<unsigned>((height_ + chunkSize - 1) / chunkSize);
    if (static_cast<unsigned>(cx) >= across || static_cast<unsigned>(cy) >= up || static_cast<unsigned>(cz) >= across)
        return nullptr;
    if (invisibilityChunk_ != chunkSize || invisibility_.empty()) {
        invisibilityChunk_ = chunkSize;
        chunksAcross_ = static_cast<int>(across);
        chunksUp_ = static_cast<int>(up);
        invisibility_.assign(static_cast<size_t>(across) * up * across, kUnknown);
    }
    return &invisibility_[(static_cast<size_t>(cx) * chunksUp_ + cy) * chunksAcross_ + cz];
}

void BlockGrid::ForgetInvisibilityAround(int x, int y, int z) {
    if (invisibility_.empty()) return;
    const int s = invisibilityChunk_;
    auto forget = [&](int nx, int ny, int nz) {
        if (!Contains(nx, ny, nz)) return;  // cells outside belong to no kept chunk
        invisibility_[(static_cast<size_t>(nx / s) * chunksUp_ + ny / s) * chunksAcross_ + nz / s] = kUnknown;
    };
    forget(x, y, z);
    forget(x - 1, y, z);
    forget(x + 1, y, z);
    forget(x, y - 1, z);
    forget(x, y + 1, z);
    forget(x, y, z - 1);
    forget(x, y, z + 1);
}

bool BlockGrid::ScanInvisibleChunk(int cx, int cy, int cz, int chunkSize) const {
    // The first cell alone settles busy chunks, before the bulk scan sets up its rows.
    const int x = cx * chunkSize, y = cy * chunkSize, z = cz * chunkSize;
    if (GetBlock(x, y, z) != 0 && !BlockIsObscured(x, y, z)) return false;
    return NoCellVisibleIn(cx, cy, cz, chunkSize);
}

bool BlockGrid::NoCellVisibleIn(int cx, int cy, int cz, int chunkSize) const {
    // Row by row along z, sixteen cells at a time: a cell is visible when it is solid and
    // one of its six neighbours is air. The answer does not depend on the visiting order.
    const int x0 = cx * chunkSize, y0 = cy * chunkSize, z0 = cz * chunkSize;
    // Lanes past a short row's end hold leftovers; the lane mask drops them.
    uint8_t centre[kLanes + 2] = {}, xm[kLanes] = {}, xp[kLanes] = {}, ym[kLanes] = {},
            yp[kLanes] = {};
    const Lanes zero = {};
    for (int x = x0; x < x0 + chunkSize; ++x) {
        for (int y = y0; y < y0 + chunkSize; ++y) {
            for (int zs = z0; zs < z0 + chunkSize; zs += kLanes) {
                const int n = std::min(kLanes, z0 + chunkSize - zs);
                const Lanes inRow = kLaneIndex < static_cast<uint8_t>(n);
                const bool full = n == kLanes;
                const uint8_t* c = RowView(*this, x, y, zs - 1, n + 2, full, centre);
                Lanes solid = (Load(c + 1) != zero) & inRow;
                if (!AnyLane(solid)) continue;
                Lanes open = (Load(c) == zero) | (Load(c + 2) == zero) |
                             (Load(RowView(*this, x - 1, y, zs, n, full, xm)) == zero) |
                             (Load(RowView(*this, x + 1, y, zs, n, full, xp)) == zero) |
                             (Load(RowView(*this, x, y - 1, zs, n, full, ym)) == zero) |
                             (Load(RowView(*this, x, y + 1, zs, n, full, yp)) == zero);
                if (AnyLane(solid & open)) return false;
            }
        }
    }
    return true;
}

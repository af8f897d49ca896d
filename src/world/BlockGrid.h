#pragma once
// The block grid: one byte per cell, W x H x W, stored x outermost, then y, then z,
// with the read rules that make the world solid on its sides and floor and open above.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/json/Array3D.h"

class BlockGrid {
public:
    using Cells = engine::Array3D<uint8_t>;

    BlockGrid() = default;
    // A grid of width x height x width air cells.
    BlockGrid(int width, int height);
    // Takes over stored cells (a loaded record's map). A map that is not width x height x width
    // is refused with an error in the log and leaves the grid empty.
    explicit BlockGrid(Cells cells);

    int width() const { return width_; }
    int height() const { return height_; }
    size_t size() const { return cells_.Count(); }
    bool empty() const { return cells_.Empty(); }

    bool Contains(int x, int y, int z) const {
        return static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
               static_cast<unsigned>(y) < static_cast<unsigned>(height_) &&
               static_cast<unsigned>(z) < static_cast<unsigned>(width_);
    }
    size_t Index(int x, int y, int z) const {
        return (static_cast<size_t>(x) * height_ + y) * width_ + z;
    }

    // Stored id, or the boundary rule: negative or past a side -> Dirt, above the top -> Air.
    uint8_t GetBlock(int x, int y, int z) const {
        if ((x | y | z) < 0) return 1;
        if (x >= width_ || z >= width_) return 1;
        if (y >= height_) return 0;
        return cells_.Data()[Index(x, y, z)];
    }
    // Stores the id when the cell lies in the grid; ignores it otherwise.
    void TrySetBlock(int x, int y, int z, uint8_t block) {
        if (!Contains(x, y, z)) return;
        cells_.Data()[Index(x, y, z)] = block;
        ForgetInvisibilityAround(x, y, z);
    }

    // All six face neighbours read non-zero.
    bool BlockIsObscured(int x, int y, int z) const {
        return GetBlock(x - 1, y, z) != 0 && GetBlock(x + 1, y, z) != 0 && GetBlock(x, y - 1, z) != 0 &&
               GetBlock(x, y + 1, z) != 0 && GetBlock(x, y, z - 1) != 0 && GetBlock(x, y, z + 1) != 0;
    }
    // Inside the grid and some cell straight above is non-zero (sky occlusion).
    bool BlockIsShadedAt(int x, int y, int z) const;
    // Highest y of a non-zero cell in column (x, z), or -1 when the column is empty or outside.
    int TopSolidY(int x, int z) const;
    // No cell of chunk (cx, cy, cz) is both non-zero and next to a zero cell. The answers for
    // the grid's own chunks are kept until a write touches the chunk or a cell beside it: the
    // streaming asks about every chunk in reach each time the player enters a new one.
    // Not for concurrent callers.
    bool InvisibleChunk(int cx, int cy, int cz, int chunkSize) const;

    // Copies cells (x, y, z .. z + count - 1) into out, applying the boundary rules.
    void ReadRow(int x, int y, int z, int count, uint8_t* out) const;

    // Writable cells. The kept chunk answers are dropped, as any cell may change: write through
    // the pointer before the next InvisibleChunk, or take it again.
    uint8_t* data() {
        invisibility_.clear();
        return cells_.Data();
    }
    const uint8_t* data() const { return cells_.Data(); }
    // The cells as the save record stores them (nested x, y, z).
    const Cells& cells() const { return cells_; }

    friend bool operator==(const BlockGrid& a, const BlockGrid& b) { return a.cells_ == b.cells_; }

private:
    enum Invisibility : uint8_t { kUnknown, kVisible, kInvisible };
    // InvisibleChunk's scan, without the kept answers.
    bool ScanInvisibleChunk(int cx, int cy, int cz, int chunkSize) const;
    // InvisibleChunk's scan of every cell, sixteen at a time.
    bool NoCellVisibleIn(int cx, int cy, int cz, int chunkSize) const;
    // The kept answer of a chunk of the grid, or null for chunks outside it.
    uint8_t* KeptInvisibility(int cx, int cy, int cz, int chunkSize) const;
    // A write to the cell changes what the chunks of it and of its six neighbours show.
    void ForgetInvisibilityAround(int x, int y, int z);

    int width_ = 0;
    int height_ = 0;
    Cells cells_;
    // Per chunk of invisibilityChunk_ cells, x outermost; empty when nothing is kept.
    mutable std::vector<uint8_t> invisibility_;
    mutable int invisibilityChunk_ = 0;
    mutable int chunksAcross_ = 0, chunksUp_ = 0;
};

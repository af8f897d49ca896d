#pragma once
// Turns one chunk of the grid into its render and collision meshes: a face for every side
// of a cube that looks into a see-through cell, two crossed double-sided quads for a sprite,
// atlas uvs, a colour per face direction, darker where anything stands above.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "world/BlockGrid.h"
#include "world/ChunkMeshData.h"
#include "world/GraphicsMode.h"

class ChunkMesher {
public:
    // Meshes the size^3 cells from `origin` (grid coordinates) into `out`, replacing its contents.
    void Build(const BlockGrid& grid, glm::ivec3 origin, int size, GraphicsMode mode, const ChunkColors& colors,
               ChunkMeshData& out);

    // See-through for face culling: air, sprites, and leaves except in the Fast mode.
    static bool IsSeeThrough(uint8_t id, GraphicsMode mode) {
        return id == 0 || id > 128 || (id == 14 && mode != GraphicsMode::Fast);
    }

private:
    void ReadCells(const BlockGrid& grid);
    bool InsideIsEmpty() const;
    void MarkFaces(GraphicsMode mode);
    void CountFaces();
    void ReadTops();
    void Emit(const ChunkColors& colors, ChunkMeshData& out);

    const BlockGrid* grid_ = nullptr;
    glm::ivec3 origin_{0};
    int size_ = 0;
    int padded_ = 0;
    std::vector<uint8_t> cells_;  // (size + 2)^3, one cell of border all round
    std::vector<uint8_t> air_;    // 0xFF where cells_ is see-through
    std::vector<uint8_t> faces_;  // size^3 in y, x, z order: bits 0-5 cube faces, bit 6 sprite
    std::vector<int> tops_;       // per border-padded column: what shades it, see ReadTops
    std::vector<uint8_t> row_;
    std::vector<uint8_t> found_;  // per lane of a row: 0xFF once its column has met a solid cell
    int renderFaces_ = 0;
    int collisionFaces_ = 0;
};

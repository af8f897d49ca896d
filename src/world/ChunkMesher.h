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
    std::vector<uint8_t> cells_;  // (size + 2)^3, one cell of border all round, and slack
    std::vector<uint8_t> cls_;    // class byte per cell of cells_, see MeshLookups
    std::vector<uint8_t> faces_;  // size^3 in y, x, z order: bits 0-5 cube faces, bit 6 sprite
    std::vector<int> tops_;       // per border-padded column: what shades it, see ReadTops
    std::vector<uint8_t> row_;
    std::vector<uint8_t> found_;  // per lane of a row: 0xFF once its column has met a solid cell
    int renderFaces_ = 0;
    int collisionFaces_ = 0;
};

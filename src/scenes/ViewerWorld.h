#pragma once
// The viewer's world: a generated grid and one chunk object per visible chunk, meshed by the
// world's chunk mesher with the material of the current graphics mode.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "world/BlockGrid.h"
#include "world/ChunkMeshData.h"
#include "world/ChunkMesher.h"
#include "world/GraphicsMode.h"

namespace scenes {

class ViewerWorld : public engine::Component {
public:
    static constexpr int kChunk = 16;
    ChunkColors colors;
    std::shared_ptr<engine::Material> fastChunkMat, standardChunkMat, epicChunkMat;

    // A new grid of the given size in chunks, through the world's four generation passes.
    static BlockGrid Generate(int widthChunks, int heightChunks, int seed);
    // The grid to show; set before Awake.
    void setGrid(BlockGrid grid) { grid_ = std::move(grid); }

    // Makes the chunk objects of every visible chunk.
    void Awake() override;
    // Meshes every chunk again for the mode (leaves' culling) and gives it the mode's material.
    void SetMode(GraphicsMode mode);
    GraphicsMode mode() const { return mode_; }

    const BlockGrid& grid() const { return grid_; }
    int chunkCount() const { return static_cast<int>(chunks_.size()); }
    // The first solid cell along the ray within `reach`, or (-1, -1, -1).
    glm::ivec3 Raycast(glm::vec3 origin, glm::vec3 direction, float reach) const;

private:
    struct ChunkObject {
        glm::ivec3 coord;
        std::shared_ptr<engine::Mesh> mesh;
        engine::Ref<engine::GameObject> object;
    };
    void Mesh(ChunkObject& chunk);
    const std::shared_ptr<engine::Material>& MaterialOf(GraphicsMode mode) const;

    BlockGrid grid_;
    ChunkMesher mesher_;
    ChunkMeshData data_;
    std::vector<ChunkObject> chunks_;
    GraphicsMode mode_ = GraphicsMode::Fancy;
};

}  // namespace scenes

/*
 * Cuts a block grid into cubes of 16 cells and keeps one mesh object for each that isn't
 * invisible. Awake creates the objects, then SetMode fills their meshes and sets the material;
 * later calls of SetMode redo both for the same objects. The chunk list is built once, from the
 * grid as it stands in Awake.
 */
#include "scenes/ViewerWorld.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "world/TerrainGenerator.h"

namespace scenes {

void ViewerWorld::Awake() {
    for (int i = 0; i < grid_.width() / kChunk; ++i)
        for (int j = 0; j < grid_.height() / kChunk; ++j)
            for (int k = 0; k < grid_.width() / kChunk; ++k) {
                if (grid_.InvisibleChunk(i, j, k, kChunk)) continue;
                ChunkObject c{{i, j, k}, std::make_shared<engine::Mesh>(), {}};
                auto* obj = engine::GameObject::Create("Chunk");
                obj->tag = "Chunk";
                obj->transform()->SetParent(transform(), false);
                obj->transform()->setPosition(glm::vec3(c.coord * kChunk));
                // The filter and the chunk record share one mesh, so Mesh can refill it later
                // without touching the object.
                obj->AddComponent<engine::MeshFilter>()->sharedMesh = c.mesh;
                obj->AddComponent<engine::MeshRenderer>();
                c.object = obj;
                chunks_.push_back(std::move(c));
            }
    SetMode(mode_);
    engine::Debug::Log("Viewer world: " + std::to_string(chunks_.size()) + " chunks");
}

BlockGrid ViewerWorld::Generate(int widthChunks, int heightChunks, int seed) {
    BlockGrid grid(widthChunks * kChunk, heightChunks * kChunk);
    TerrainGenerator gen(grid, seed);
    gen.GenerateAll();
    return grid;
}

const std::shared_ptr<engine::Material>& ViewerWorld::MaterialOf(GraphicsMode mode) const {
    switch (mode) {
        case GraphicsMode::Fast: return fastChunkMat;
        case GraphicsMode::Fancy: return standardChunkMat;
        case GraphicsMode::Insane: return epicChunkMat;
    }
    return standardChunkMat;
}

void ViewerWorld::Mesh(ChunkObject& chunk) {
    // data_ is scratch space used for each chunk in turn; its arrays are copied into the mesh, so
    // the next Build may overwrite them.
    mesher_.Build(grid_, chunk.coord * kChunk, kChunk, mode_, colors, data_);
    engine::Mesh& m = *chunk.mesh;
    m.Clear();
    m.vertices = data_.verts;
    m.triangles = data_.tris;
    m.uv = data_.uv;
    m.colors = data_.colors;
    m.RecalculateBounds();
    m.MarkChanged();
}

void ViewerWorld::SetMode(GraphicsMode mode) {
    // Stored before the loop because Mesh reads mode_ when it builds.
    mode_ = mode;
    for (auto& c : chunks_) {
        Mesh(c);
        if (auto* obj = c.object.get()) obj->GetComponent<engine::MeshRenderer>()->setSharedMaterial(MaterialOf(mode));
    }
}

glm::ivec3 ViewerWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float reach) const {
    // Small steps are plenty for picking a block to show particles on.
    glm::vec3 d = glm::normalize(direction);
    for (float t = 0; t < reach; t += 0.05f) {
        glm::vec3 p = origin + d * t;
        // Cell (x, y, z) spans z - 1 .. z, so the cell's z is the ceiling.
        glm::ivec3 cell(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)),
                        static_cast<int>(std::ceil(p.z)));
        // The bounds test comes first, as the ray may run outside the grid. A point at (3.2, 10.7,
        // 5.1) tests cell (3, 10, 6), and a ray that starts inside a block returns that block at
        // once.
        if (grid_.Contains(cell.x, cell.y, cell.z) && grid_.GetBlock(cell.x, cell.y, cell.z) != 0) return cell;
    }
    return {-1, -1, -1};
}

}  // namespace scenes

#pragma once
// One chunk of the world shown and made solid: a private copy of its cells, a render mesh
// and a collision mesh, rebuilt whole from the grid at the first frame and on request.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"
#include "world/ChunkMeshData.h"

class World;

class Chunk : public engine::Component {
public:
    std::vector<uint8_t> map;  // size^3 cells, indexed [x][y][z] in chunk-local coordinates
    glm::vec4 upFaceColor{1.0f}, downFaceColor{1.0f}, rightFaceColor{1.0f}, leftFaceColor{1.0f},
        frontFaceColor{1.0f}, backFaceColor{1.0f};
    glm::vec4 shadeColor{0.0f};
    engine::Ref<World> world;
    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<engine::Mesh> coll_mesh;
    ChunkMeshData lists;  // verts, colors, tris, uv, coll_verts, coll_tris while a mesh is built
    bool initialized = false;
    int size = 0;
    bool rising = false;  // present; no operation uses them
    float riseSpeed = 0;
    float curYRisePos = 0;

    void Start() override;
    // Copies the cells again and rebuilds both meshes; nothing before the first frame.
    void Regenerate();
    // See-through by the world's graphics mode; local coordinates, the world past the chunk's edge.
    bool IsAirBlock(int x, int y, int z) const;
    // Grid coordinates; never at y = 0. Stores into the copy and rebuilds.
    void SetBlock(int x, int y, int z, uint8_t block);
    bool BlockRequiresCollider(int x, int y, int z) const;
    // A box collider per cell under a fresh child "collisions".
    void UpdateCollisions();

    // The chunk's lower corner in the grid: its position rounded.
    glm::ivec3 origin() const;

private:
    bool Contains(int x, int y, int z) const;
    size_t Index(int x, int y, int z) const;
    uint8_t CellAt(int x, int y, int z) const;
    void CopyCells();
    void CreateMeshTarget();
    void CloseMeshTarget();
    ChunkColors Colors() const;
};

/*
 * Turns a chunk's cells into a render mesh and a collision mesh. Start takes the current world and
 * chunk size, then runs Regenerate, which copies the cells from the world, makes fresh meshes, has
 * the shared mesher fill the lists and moves those lists into the meshes. Cell queries answer from
 * the copy inside the chunk and from the world past its edge, so they take chunk-local
 * coordinates, while SetBlock takes grid coordinates.
 */
#include "world/Chunk.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/platform/Debug.h"
#include "engine/render/MeshFilter.h"
#include "world/BlockFacts.h"
#include "world/ChunkMesher.h"
#include "world/World.h"

namespace {

// Chunks mesh on the main thread one at a time, so one mesher and its scratch serve them all.
ChunkMesher& SharedMesher() {
    static ChunkMesher mesher;
    return mesher;
}

}  // namespace

// Rounding keeps a position such as 15.9999 at cell 16, where truncation would give 15.
glm::ivec3 Chunk::origin() const {
    glm::vec3 p = transform()->position();
    return {engine::Mathf::RoundToInt(p.x), engine::Mathf::RoundToInt(p.y), engine::Mathf::RoundToInt(p.z)};
}

bool Chunk::Contains(int x, int y, int z) const { return x >= 0 && y >= 0 && z >= 0 && x < size && y < size && z < size; }

// z runs fastest, so a z row is contiguous and CopyCells can read it in one call. With size 16,
// cell (1, 2, 3) lies at (1 * 16 + 2) * 16 + 3 = 291.
size_t Chunk::Index(int x, int y, int z) const { return (static_cast<size_t>(x) * size + y) * size + z; }

// With origin x 32, local x -1 reads grid x 31; without a world the answer is air.
uint8_t Chunk::CellAt(int x, int y, int z) const {
    if (Contains(x, y, z) && !map.empty()) return map[Index(x, y, z)];
    glm::ivec3 o = origin();
    return world ? world->GetBlock(o.x + x, o.y + y, o.z + z) : 0;
}

void Chunk::Start() {
    world = World::currentWorld;
    if (!world) {
        engine::Debug::LogError("Chunk: no world to take cells from");
        return;
    }
    size = world->chunkSize;
    // Must be set before the call below, as Regenerate returns at once while it is false.
    initialized = true;
    Regenerate();  // copies the cells, then meshes
}

void Chunk::CopyCells() {
    glm::ivec3 o = origin();
    map.resize(static_cast<size_t>(size) * size * size);
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) world->ReadRow(o.x + x, o.y + y, o.z, size, &map[Index(x, y, 0)]);
}

ChunkColors Chunk::Colors() const {
    ChunkColors c;
    c.up = upFaceColor, c.down = downFaceColor, c.right = rightFaceColor, c.left = leftFaceColor;
    c.front = frontFaceColor, c.back = backFaceColor, c.shade = shadeColor;
    return c;
}

void Chunk::Regenerate() {
    if (!initialized || !world) return;
    CopyCells();
    CreateMeshTarget();
    // The cells come from the world grid, which holds what the copy holds; past the chunk's
    // edge the mesher reads the world as IsAirBlock does.
    if (world->world) SharedMesher().Build(*world->world, origin(), size, world->gMode, Colors(), lists);
    CloseMeshTarget();
}

void Chunk::CreateMeshTarget() {
    mesh = std::make_shared<engine::Mesh>();
    coll_mesh = std::make_shared<engine::Mesh>();
    // The mesh is still empty here; CloseMeshTarget fills this same object.
    if (auto* filter = GetComponent<engine::MeshFilter>()) filter->setMesh(mesh);
    lists.Clear();
}

void Chunk::CloseMeshTarget() {
    mesh->vertices = std::move(lists.verts);
    mesh->triangles = std::move(lists.tris);
    mesh->uv = std::move(lists.uv);
    mesh->colors = std::move(lists.colors);
    coll_mesh->vertices = std::move(lists.coll_verts);
    coll_mesh->triangles = std::move(lists.coll_tris);
    // Leaves the moved-from lists in a known empty state.
    lists.Clear();
    // No normals or tangents: the chunk shaders find each face's normal themselves and the
    // physics reads positions only.
    for (engine::Mesh* m : {coll_mesh.get(), mesh.get()}) {
        m->RecalculateBounds();
        m->MarkChanged();
    }
    if (auto* collider = GetComponent<engine::MeshCollider>()) collider->sharedMesh = coll_mesh;
}

bool Chunk::IsAirBlock(int x, int y, int z) const {
    return blocks::Facts(CellAt(x, y, z)).SeeThrough(world ? world->gMode : GraphicsMode::Fancy);
}

void Chunk::SetBlock(int x, int y, int z, uint8_t block) {
    if (y == 0) return;
    // With origin (32, 0, 16), grid cell (35, 4, 20) becomes local (3, 4, 4).
    glm::ivec3 local = glm::ivec3(x, y, z) - origin();
    if (!Contains(local.x, local.y, local.z) || map.empty()) return;
    uint8_t& cell = map[Index(local.x, local.y, local.z)];
    if (cell == block) return;
    cell = block;
    if (initialized) Regenerate();
}

// Looks only at the six neighbours, not at the cell's own id.
bool Chunk::BlockRequiresCollider(int x, int y, int z) const {
    if (!Contains(x, y, z)) return false;
    return IsAirBlock(x + 1, y, z) || IsAirBlock(x - 1, y, z) || IsAirBlock(x, y + 1, z) || IsAirBlock(x, y - 1, z) ||
           IsAirBlock(x, y, z + 1) || IsAirBlock(x, y, z - 1);
}

void Chunk::UpdateCollisions() {
    if (engine::Transform* old = transform()->Find("collisions")) engine::Destroy(old->gameObject());
    engine::GameObject* holder = engine::GameObject::Create("collisions");
    holder->tag = "Chunk";
    holder->transform()->SetParent(transform(), false);
    holder->transform()->setPosition(glm::vec3(origin()));
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y)
            for (int z = 0; z < size; ++z) {
                // Cells reach from z - 1 to z, as in the mesher's cube corners, hence the minus:
                // cell (0, 0, 0) is centred on (0.5, 0.5, -0.5).
                holder->AddComponent<engine::BoxCollider>(
                    [&](engine::BoxCollider& box) { box.center = {x + 0.5f, y + 0.5f, z - 0.5f}; });
                engine::Debug::Log("添加方块的碰撞体");
            }
}

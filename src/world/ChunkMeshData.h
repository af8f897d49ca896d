#pragma once
// The two meshes of a chunk as built: a render mesh (positions, triangles, uvs, colours)
// and a collision mesh (positions, triangles) for the physics.
#include <cstddef>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"
#include "world/ChunkColors.h"

struct ChunkMeshData {
    engine::MeshArray<glm::vec3> verts;
    engine::MeshArray<engine::Color32> colors;
    engine::MeshArray<int> tris;
    engine::MeshArray<glm::vec2> uv;
    engine::MeshArray<glm::vec3> coll_verts;
    engine::MeshArray<int> coll_tris;

    void Clear();
    size_t renderFaceCount() const { return verts.size() / 4; }
    size_t collisionFaceCount() const { return coll_verts.size() / 4; }
    // Heap bytes held by the six lists.
    size_t ByteSize() const;

    bool operator==(const ChunkMeshData&) const = default;
};

// A face colour in bytes: shaded faces lose `shade` per channel; alpha is always 1.
engine::Color32 FaceColor32(glm::vec4 color, glm::vec4 shade, bool shaded);

#pragma once
// Collision meshes of small block worlds for the physics tests: the faces of solid cells
// towards empty cells, wound the way the chunks wind them. Cell (x, y, z) fills
// [x, x+1] x [y, y+1] x [z-1, z].
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace blockmesh {

struct Face {
    glm::ivec3 neighbour;
    glm::vec3 start, offset1, offset2;  // quad A = start, B = A + offset1, C = A + offset2
};

// Outward normal = offset1 x offset2 for every face.
inline const std::array<Face, 6>& Faces() {
    static const glm::vec3 right(1, 0, 0), left(-1, 0, 0), up(0, 1, 0), down(0, -1, 0), back(0, 0, -1);
    static const std::array<Face, 6> faces{{
        {{0, -1, 0}, right, left, back},
        {{0, 1, 0}, up, right, back},
        {{-1, 0, 0}, glm::vec3(0), up, back},
        {{1, 0, 0}, right + up, down, back},
        {{0, 0, -1}, right + back, left, up},
        {{0, 0, 1}, glm::vec3(0), right, up},
    }};
    return faces;
}

// Calls face(cellPosition, face) for every face of a solid cell in [lo, hi) towards an empty
// cell; `solid(x, y, z)` tells filled cells (it is also asked about neighbours outside the
// range). Cell positions are relative to `origin`.
template <class Solid, class FaceFn>
void ForEachVisibleFace(const Solid& solid, glm::ivec3 lo, glm::ivec3 hi, glm::ivec3 origin, FaceFn&& face) {
    for (int y = lo.y; y < hi.y; ++y)
        for (int x = lo.x; x < hi.x; ++x)
            for (int z = lo.z; z < hi.z; ++z) {
                if (!solid(x, y, z)) continue;
                glm::vec3 p(glm::ivec3(x, y, z) - origin);
                for (const Face& f : Faces())
                    if (!solid(x + f.neighbour.x, y + f.neighbour.y, z + f.neighbour.z)) face(p, f);
            }
}

// Appends a face's quad: vertices A, B, C, D and the triangles (A, B, C), (D, C, B).
inline void AppendQuad(const glm::vec3& p, const Face& f, engine::MeshArray<glm::vec3>& vertices, engine::MeshArray<int>& triangles) {
    int i = static_cast<int>(vertices.size());
    glm::vec3 a = p + f.start;
    vertices.insert(vertices.end(), {a, a + f.offset1, a + f.offset2, a + f.offset1 + f.offset2});
    triangles.insert(triangles.end(), {i, i + 1, i + 2, i + 3, i + 2, i + 1});
}

// Appends the visible faces of the cells in [lo, hi) to the arrays.
template <class Solid>
void AppendFaces(const Solid& solid, glm::ivec3 lo, glm::ivec3 hi, glm::ivec3 origin, engine::MeshArray<glm::vec3>& vertices,
                 engine::MeshArray<int>& triangles) {
    ForEachVisibleFace(solid, lo, hi, origin, [&](const glm::vec3& p, const Face& f) { AppendQuad(p, f, vertices, triangles); });
}

// A mesh of the listed cells.
inline std::shared_ptr<engine::Mesh> CellsMesh(const std::vector<glm::ivec3>& cells) {
    auto solid = [&cells](int x, int y, int z) {
        for (const glm::ivec3& c : cells)
            if (c == glm::ivec3(x, y, z)) return true;
        return false;
    };
    glm::ivec3 lo = cells.empty() ? glm::ivec3(0) : cells.front(), hi = lo;
    for (const glm::ivec3& c : cells) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c + 1);
    }
    auto mesh = std::make_shared<engine::Mesh>();
    AppendFaces(solid, lo, hi, glm::ivec3(0), mesh->vertices, mesh->triangles);
    return mesh;
}

// A box from `lo` to `hi`: the unit cube's faces stretched over it.
inline std::shared_ptr<engine::Mesh> CuboidMesh(const glm::vec3& lo, const glm::vec3& hi) {
    auto mesh = std::make_shared<engine::Mesh>();
    auto one = [](int x, int y, int z) { return x == 0 && y == 0 && z == 1; };
    AppendFaces(one, {0, 0, 1}, {1, 1, 2}, glm::ivec3(0), mesh->vertices, mesh->triangles);
    for (glm::vec3& v : mesh->vertices) v = lo + v * (hi - lo);
    return mesh;
}

// One slope face rising along +x from (x0, 0) to (x0 + length, height), across [z0, z1].
inline std::shared_ptr<engine::Mesh> RampMesh(float x0, float length, float height, float z0, float z1) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = {{x0, 0, z1}, {x0 + length, height, z1}, {x0, 0, z0}, {x0 + length, height, z0}};
    mesh->triangles = {0, 1, 2, 3, 2, 1};
    return mesh;
}

// A floor of cells at height y - 1 (top face at y) over [x0, x1) x [z0, z1).
inline std::vector<glm::ivec3> Floor(int x0, int x1, int z0, int z1, int y = 0) {
    std::vector<glm::ivec3> cells;
    for (int x = x0; x < x1; ++x)
        for (int z = z0; z < z1; ++z) cells.push_back({x, y - 1, z});
    return cells;
}

// A block world of whole chunks: hills with holes and overhangs, so that rays and walks
// meet every kind of face. Cells outside are air.
struct Terrain {
    static constexpr int kChunk = 16;
    glm::ivec3 size{0};
    std::vector<uint8_t> cells;

    bool Solid(int x, int y, int z) const {
        if (x < 0 || y < 0 || z < 0 || x >= size.x || y >= size.y || z >= size.z) return false;
        return cells[static_cast<size_t>((y * size.z + z) * size.x + x)] != 0;
    }

    static Terrain Hills(int chunksX, int chunksY, int chunksZ) {
        Terrain t;
        t.size = glm::ivec3(chunksX, chunksY, chunksZ) * kChunk;
        t.cells.resize(static_cast<size_t>(t.size.x) * t.size.y * t.size.z);
        for (int y = 0; y < t.size.y; ++y)
            for (int z = 0; z < t.size.z; ++z)
                for (int x = 0; x < t.size.x; ++x) {
                    float h = t.size.y * 0.5f + 3 * std::sin(x * 0.31f) + 3 * std::cos(z * 0.23f) + 2 * std::sin((x + z) * 0.11f);
                    // Unsigned, so the products wrap instead of overflowing.
                    uint32_t hash = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                                    static_cast<uint32_t>(z) * 83492791u;
                    bool hole = y > 1 && hash % 13 == 0;
                    t.cells[static_cast<size_t>((y * t.size.z + z) * t.size.x + x)] = y < h && !hole ? 1 : 0;
                }
        return t;
    }

    // The collision mesh of chunk `c`, in coordinates relative to the chunk's origin 16 c.
    void AppendChunk(const glm::ivec3& c, engine::MeshArray<glm::vec3>& vertices, engine::MeshArray<int>& triangles) const {
        glm::ivec3 origin = c * kChunk;
        auto solid = [this](int x, int y, int z) { return Solid(x, y, z); };
        AppendFaces(solid, origin, origin + kChunk, origin, vertices, triangles);
    }
    std::shared_ptr<engine::Mesh> ChunkMesh(const glm::ivec3& c) const {
        auto mesh = std::make_shared<engine::Mesh>();
        AppendChunk(c, mesh->vertices, mesh->triangles);
        return mesh;
    }
};

// The reference ray cast: a walk through the grid cell by cell to the first solid cell
// entered from an empty one. Boxes [i, i+1]^3 hold cell (i.x, i.y, i.z + 1).
struct VoxelHit {
    float distance;
    glm::vec3 normal;
    glm::ivec3 cell;
};

template <class Solid>
std::optional<VoxelHit> VoxelRaycast(const Solid& solid, const glm::vec3& origin, const glm::vec3& unitDir,
                                     float maxDistance) {
    glm::ivec3 box(glm::floor(origin));
    glm::ivec3 step;
    glm::vec3 next, delta;
    for (int a = 0; a < 3; ++a) {
        step[a] = unitDir[a] > 0 ? 1 : -1;
        delta[a] = unitDir[a] != 0 ? std::abs(1 / unitDir[a]) : std::numeric_limits<float>::infinity();
        float boundary = unitDir[a] > 0 ? box[a] + 1 - origin[a] : origin[a] - box[a];
        next[a] = unitDir[a] != 0 ? boundary * delta[a] : std::numeric_limits<float>::infinity();
    }
    bool wasSolid = solid(box.x, box.y, box.z + 1);
    for (;;) {
        int a = next.x < next.y ? (next.x < next.z ? 0 : 2) : (next.y < next.z ? 1 : 2);
        float t = next[a];
        if (t > maxDistance) return std::nullopt;
        box[a] += step[a];
        next[a] += delta[a];
        bool isSolid = solid(box.x, box.y, box.z + 1);
        if (isSolid && !wasSolid) {
            glm::vec3 normal(0);
            normal[a] = static_cast<float>(-step[a]);
            return VoxelHit{t, normal, {box.x, box.y, box.z + 1}};
        }
        wasSolid = isSolid;
    }
}

}  // namespace blockmesh

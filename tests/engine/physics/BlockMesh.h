#pragma once
// Collision meshes of small block worlds for the physics tests: the faces of solid cells
// towards empty cells, wound the way the chunks wind them. Cell (x, y, z) fills
// [x, x+1] x [y, y+1] x [z-1, z].
#include <array>
#include <memory>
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

// Appends the visible faces of the cells in [lo, hi) to the arrays; `solid(x, y, z)` tells
// filled cells (it is also asked about neighbours outside the range). Positions are
// relative to `origin`.
template <class Solid>
void AppendFaces(const Solid& solid, glm::ivec3 lo, glm::ivec3 hi, glm::ivec3 origin, std::vector<glm::vec3>& vertices,
                 std::vector<int>& triangles) {
    for (int y = lo.y; y < hi.y; ++y)
        for (int x = lo.x; x < hi.x; ++x)
            for (int z = lo.z; z < hi.z; ++z) {
                if (!solid(x, y, z)) continue;
                glm::vec3 p(glm::ivec3(x, y, z) - origin);
                for (const Face& f : Faces()) {
                    if (solid(x + f.neighbour.x, y + f.neighbour.y, z + f.neighbour.z)) continue;
                    int i = static_cast<int>(vertices.size());
                    glm::vec3 a = p + f.start;
                    vertices.insert(vertices.end(), {a, a + f.offset1, a + f.offset2, a + f.offset1 + f.offset2});
                    triangles.insert(triangles.end(), {i, i + 1, i + 2, i + 3, i + 2, i + 1});
                }
            }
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

}  // namespace blockmesh

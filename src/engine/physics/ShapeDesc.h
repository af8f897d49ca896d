#pragma once
// What a collider's Bullet shape is built from; a collider whose description changes gets a new shape.
#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

class Mesh;

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 extents{0};  // box: half size; sphere: x radius; capsule: x radius, y whole height
    int axis = 1;          // capsule: 0 x, 1 y, 2 z
    const Mesh* mesh = nullptr;
    uint64_t meshVersion = 0;
    // Where the mesh's positions lie: the shape reads them in place, so a list that moved
    // (even without a new version) means a new shape.
    const void* meshVertices = nullptr;
    size_t meshVertexCount = 0;
    glm::vec3 scale{1};    // mesh: baked into the vertices

    bool operator==(const ShapeDesc&) const = default;
};

}  // namespace engine

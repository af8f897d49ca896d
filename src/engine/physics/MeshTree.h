#pragma once
// The bounding-volume tree of a triangle mesh, in the form Bullet's mesh shape walks, built
// in linear time: triangles in Morton order of their centres, split where the order moves to
// the next octant-aligned block. Bullet's
// own top-down build costs about 25 times a chunk's meshing; this one about as much as it.
#include <cstdint>
#include <span>
#include <vector>

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <glm/glm.hpp>

namespace engine {

class MeshTree : public btOptimizedBvh {
public:
    // The triangle indices go into the tree's leaves, so at most this many triangles.
    static constexpr size_t kMaxTriangles = size_t(1) << (31 - MAX_NUM_PARTS_IN_BITS);

    // `indices` holds three valid vertex indices per triangle, at most kMaxTriangles of them;
    // `lo`, `hi` bound the vertices they use.
    MeshTree(std::span<const glm::vec3> vertices, std::span<const int> indices, const glm::vec3& lo,
             const glm::vec3& hi);

private:
    int Emit(const std::vector<btQuantizedBvhNode>& leaves, const std::vector<int>& order,
             const std::vector<uint32_t>& keys, int begin, int end);
};

}  // namespace engine

#pragma once
// Builds the Bullet shape of a collider from its description, and answers the geometric
// questions the queries ask of it (point inside, face normal at a contact).
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/ShapeDesc.h"
#include "engine/render/MeshArray.h"

class btCollisionShape;
class btTriangleIndexVertexArray;

namespace engine {

class Mesh;
class MeshTree;

struct BuiltShape {
    BuiltShape();
    ~BuiltShape();
    BuiltShape(BuiltShape&&) noexcept;
    BuiltShape& operator=(BuiltShape&&) noexcept;

    ShapeDesc desc;
    // Mesh shapes only: Bullet reads these in place.
    std::shared_ptr<const Mesh> source;  // also keeps the mesh's address from being reused
    std::span<const glm::vec3> vertices;  // the source's own positions, or `scaled`
    MeshArray<glm::vec3> scaled;          // the positions times the scale, when it is not 1
    MeshArray<int> indices;               // the source's good triangles
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<MeshTree> tree;
    // Last, so that it goes first.
    std::unique_ptr<btCollisionShape> shape;

    bool isMesh() const { return desc.kind == ShapeKind::Mesh; }
    // True when the scene point lies strictly inside the solid (never for meshes).
    bool Contains(const Pose& pose, const glm::vec3& point) const;
    // The normal of the face under a contact, or nothing at an edge or corner.
    std::optional<glm::vec3> FaceNormal(const Pose& pose, const glm::vec3& point, int triangle,
                                        const glm::vec3& contactNormal) const;
};

// Bad mesh data (indices out of range, more triangles than a tree can hold) is logged and
// left out.
BuiltShape BuildShape(const ShapeDesc& desc, std::shared_ptr<const Mesh> mesh);

}  // namespace engine

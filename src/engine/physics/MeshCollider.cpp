/*
 * Describes the mesh by address, version and vertex storage; without a mesh these are null or
 * zero, and BuildShape makes an empty shape.
 */
#include "engine/physics/MeshCollider.h"

namespace engine {

ShapeDesc MeshCollider::Describe(const glm::vec3& lossyScale) const {
    return {.kind = ShapeKind::Mesh,
            .mesh = sharedMesh.get(),
            .meshVersion = sharedMesh ? sharedMesh->version() : 0,
            .meshVertices = sharedMesh ? sharedMesh->vertices.data() : nullptr,
            .meshVertexCount = sharedMesh ? sharedMesh->vertices.size() : 0,
            .scale = lossyScale};
}

}  // namespace engine

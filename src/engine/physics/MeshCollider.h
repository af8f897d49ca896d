#pragma once
// A triangle mesh, solid from the front of its faces only (counter-clockwise seen from the
// outside). Assign a new `sharedMesh`, or call MarkChanged on the mesh after editing it, and
// the next query or step rebuilds the collision shape.
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshCollider : public Collider {
public:
    std::shared_ptr<Mesh> sharedMesh;

protected:
    ShapeDesc Describe(const glm::vec3& lossyScale) const override;
    std::shared_ptr<const Mesh> SourceMesh() const override { return sharedMesh; }
};

}  // namespace engine

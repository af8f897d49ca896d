#pragma once
// A sphere of `radius` at `center`; a non-uniform scale uses its largest axis.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    glm::vec3 center{0};
    float radius = 0.5f;

protected:
    ShapeDesc Describe(const glm::vec3& lossyScale) const override;
    glm::vec3 LocalCenter() const override { return center; }
};

}  // namespace engine

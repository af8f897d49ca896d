/*
 * Turns radius and scale into a sphere description: radius 0.5 at scale (1, -3, 2) gives 1.5.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

namespace engine {

ShapeDesc SphereCollider::Describe(const glm::vec3& lossyScale) const {
    glm::vec3 s = glm::abs(lossyScale);
    float r = std::abs(radius) * std::max({s.x, s.y, s.z});
    return {.kind = ShapeKind::Sphere, .extents = {r, r, r}};
}

}  // namespace engine

/*
 * Scales a capsule's radius and height into a shape description.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

namespace engine {

ShapeDesc CapsuleCollider::Describe(const glm::vec3& lossyScale) const {
    int axis = std::clamp(direction, 0, 2);
    glm::vec3 s = glm::abs(lossyScale);
    // The larger cross scale wins: axis 1 at scale (2, 3, 4) gives 4.
    float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    float r = std::abs(radius) * across;
    // Never shorter than its two round ends.
    float h = std::max(std::abs(height) * s[axis], 2 * r);
    return {.kind = ShapeKind::Capsule, .extents = {r, h, 0}, .axis = axis};
}

}  // namespace engine

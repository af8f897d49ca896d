/*
 * Turns a box's size and scale into half extents, dropping signs.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

ShapeDesc BoxCollider::Describe(const glm::vec3& lossyScale) const {
    return {.kind = ShapeKind::Box, .extents = glm::abs(size * lossyScale) * 0.5f};
}

}  // namespace engine

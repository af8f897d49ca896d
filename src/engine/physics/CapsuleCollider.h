#pragma once
// A capsule at `center` along `direction` (0 x, 1 y, 2 z); `height` includes both round ends.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    glm::vec3 center{0};
    float radius = 0.5f;
    float height = 2;
    int direction = 1;

protected:
    ShapeDesc Describe(const glm::vec3& lossyScale) const override;
    glm::vec3 LocalCenter() const override { return center; }
};

}  // namespace engine

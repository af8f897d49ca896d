#pragma once
// A box of `size`, centred at `center` in the object's space, scaled and turned with it.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    glm::vec3 center{0};
    glm::vec3 size{1};

protected:
    ShapeDesc Describe(const glm::vec3& lossyScale) const override;
    glm::vec3 LocalCenter() const override { return center; }
};

}  // namespace engine

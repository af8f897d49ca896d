#pragma once
// The nearest thing a ray met: where, facing which way, how far along the ray, and what.
#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace engine {

class Collider;
class Transform;

struct RaycastHit {
    glm::vec3 point{0};
    glm::vec3 normal{0};  // unit length, facing the ray's origin
    float distance = 0;
    Ref<Collider> collider;

    // The hit collider's transform, or nullptr once it is gone.
    Transform* transform() const;
};

}  // namespace engine

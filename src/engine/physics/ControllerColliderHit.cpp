/*
 * Asks the collider at each call, so a stored hit holds no object or transform pointer of its own.
 */
#include "engine/physics/ControllerColliderHit.h"

#include "engine/physics/Collider.h"

namespace engine {

GameObject* ControllerColliderHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* ControllerColliderHit::transform() const { return collider ? collider->transform() : nullptr; }

}  // namespace engine

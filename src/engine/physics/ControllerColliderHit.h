#pragma once
// One contact of a character controller's move, sent to the components of the controller's object.
#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace engine {

class CharacterController;
class Collider;
class GameObject;
class Transform;

struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Ref<Collider> collider;
    glm::vec3 point{0};
    glm::vec3 normal{0};         // of the touched surface, towards the controller
    glm::vec3 moveDirection{0};  // unit direction of the sweep that touched (up, sideways or down)
    float moveLength = 0;        // how far that sweep went before the contact

    // The touched collider's object and transform, or nullptr once it is gone.
    GameObject* gameObject() const;
    Transform* transform() const;
};

}  // namespace engine

#pragma once
// A simulated body of mass 1: the solid colliders on its object and below it move as one,
// fall with gravity and collide with the world. A kinematic body follows its transform
// instead. Fields take effect at the next physics step.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class PhysicsWorld;
struct BodyEntry;

class Rigidbody : public Component {
public:
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;

    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    // At rest for a while: it costs no contact work until something moves it or the solids
    // around it change.
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    BodyEntry* entry_ = nullptr;
    glm::vec3 pendingVelocity_{0};  // while not registered
};

}  // namespace engine

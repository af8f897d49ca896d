/*
 * Registers a collider with the current runtime's physics world while enabled, and finds the body
 * it moves with.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// The walk starts at the collider's own object, so the nearest active body wins; a disabled one is
// passed over.
Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = transform(); t; t = t->parent())
        for (Rigidbody* rb : t->gameObject()->GetComponents<Rigidbody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider::OnEnable() { PhysicsSystem::WorldOf(Runtime::current()).Add(*this); }

void Collider::OnDisable() {
    if (world_) world_->Remove(*this);
}

Pose Collider::WorldPose() const {
    const Transform* t = transform();
    return {t->TransformPoint(LocalCenter()), t->rotation()};
}

}  // namespace engine

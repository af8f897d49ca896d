/*
 * Passes velocity and sleep queries to the Bullet body while one is registered, and keeps a
 * pending velocity otherwise. Enabling registers with the current runtime's world.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/Runtime.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

glm::vec3 Rigidbody::velocity() const { return entry_ ? ToGlm(entry_->body->getLinearVelocity()) : pendingVelocity_; }

void Rigidbody::setVelocity(const glm::vec3& v) {
    if (!entry_) {
        pendingVelocity_ = v;
        return;
    }
    if (entry_->kinematic) return;  // a kinematic body moves only with its transform
    // Woken first, since Bullet does not move a sleeping body and the new velocity would have no
    // effect.
    entry_->body->activate(true);
    entry_->body->setLinearVelocity(ToBt(v));
}

bool Rigidbody::IsSleeping() const { return entry_ && !entry_->body->isActive(); }

void Rigidbody::OnEnable() { PhysicsSystem::WorldOf(Runtime::current()).Add(*this); }

void Rigidbody::OnDisable() {
    if (world_) world_->Remove(*this);
}

}  // namespace engine

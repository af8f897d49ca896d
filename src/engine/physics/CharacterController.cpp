#include "engine/physics/CharacterController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Contain.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Debug.h"

namespace engine {

ShapeDesc CharacterController::Describe(const glm::vec3&) const {
    float r = std::max(radius, 0.0f);
    return {.kind = ShapeKind::Capsule, .extents = {r, std::max(height, 2 * r), 0}, .axis = 1};
}

Pose CharacterController::WorldPose() const { return {transform()->position() + center, glm::quat(1, 0, 0, 0)}; }

CollisionFlags CharacterController::Move(glm::vec3 motion) {
    PhysicsWorld* world = registeredWorld();
    if (!world) {
        Debug::LogWarning("CharacterController.Move on an inactive controller: " + name());
        return CollisionFlags::None;
    }
    world->Sync();  // the transform may have been set since: that is a teleport
    Transform* t = transform();
    glm::vec3 start = t->position();
    ColliderEntry& self = *registeredEntry();
    glm::vec3 capsule = MayOverlap(*world) ? world->Depenetrate(self) : self.pose.position;
    float r = std::max(radius, 0.0f);
    MoverSettings settings{r, std::max(height, 2 * r), slopeLimit, stepOffset, std::max(skinWidth, 0.0f),
                           std::max(minMoveDistance, 0.0f)};
    MoveResult result = CapsuleMover(*world, self, settings).Move(capsule, motion, isGrounded());
    // A controller at rest writes nothing: a write counts as a move for all it carries.
    if (const glm::vec3 end = result.center - center; end != start) t->setPosition(end);
    restPosition_ = t->position();
    // Its own entry follows at the next sync: one change of its own, seen here in advance.
    seenChanges_ = world->solidChanges() + 1;
    seenOwnChanges_ = self.changes + 1;
    seenShape_ = self.shapeRevision;
    collisionFlags_ = result.flags;
    velocity_ = Time::deltaTime > 0 ? (t->position() - start) / Time::deltaTime : glm::vec3(0);

    std::vector<ControllerColliderHit> hits;
    hits.reserve(result.contacts.size());
    for (const MoverContact& c : result.contacts)
        hits.push_back({this, c.entry->collider, c.point, c.normal, c.moveDirection, c.moveLength});
    SendHits(hits);
    return result.flags;
}

bool CharacterController::MayOverlap(const PhysicsWorld& world) const {
    // Teleported, resized, or something else solid came, went, moved or changed since the last move.
    if (transform()->position() != restPosition_ || registeredEntry()->shapeRevision != seenShape_) return true;
    return world.solidChanges() - seenChanges_ != registeredEntry()->changes - seenOwnChanges_;
}

void CharacterController::SendHits(const std::vector<ControllerColliderHit>& hits) {
    // A move made from inside a contact callback sends nothing, or pushing away from a
    // wall inside the callback could recurse without end.
    if (sendingHits_) return;
    sendingHits_ = true;
    for (const ControllerColliderHit& hit : hits)
        for (Component* c : gameObject()->GetComponents<Component>())
            Contained(*c, "OnControllerColliderHit", [&] { c->OnControllerColliderHit(hit); });
    sendingHits_ = false;
}

}  // namespace engine

#pragma once
// An upright capsule moved only by Move: it slides along walls, climbs steps up to
// `stepOffset`, does not climb slopes steeper than `slopeLimit` and keeps `skinWidth` away
// from what it touches. Setting the transform's position teleports it. Every contact of a
// move is sent to the components of its object as OnControllerColliderHit, after the move.
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/CollisionFlags.h"
#include "engine/physics/ControllerColliderHit.h"

namespace engine {

class CharacterController : public Collider {
public:
    float height = 2;             // whole capsule, round ends included
    float radius = 0.5f;
    glm::vec3 center{0};          // capsule centre relative to the position (not turned)
    float slopeLimit = 45;        // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    float minMoveDistance = 0.001f;

    // Moves by `motion` (scene units) through the solid colliders; returns what was touched.
    CollisionFlags Move(glm::vec3 motion);

    bool isGrounded() const { return HasFlag(collisionFlags_, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return collisionFlags_; }
    // Distance actually moved by the last Move, per second of the step it ran in.
    glm::vec3 velocity() const { return velocity_; }

protected:
    ShapeDesc Describe(const glm::vec3& lossyScale) const override;
    Pose WorldPose() const override;

private:
    bool MayOverlap(const PhysicsWorld& world) const;
    void SendHits(const std::vector<ControllerColliderHit>& hits);

    CollisionFlags collisionFlags_ = CollisionFlags::None;
    glm::vec3 velocity_{0};
    bool sendingHits_ = false;
    // Where the last move left it, and the change counts then (see MayOverlap).
    glm::vec3 restPosition_{std::numeric_limits<float>::quiet_NaN()};
    uint64_t seenChanges_ = 0;
    uint64_t seenOwnChanges_ = 0;
    uint64_t seenShape_ = 0;
};

}  // namespace engine

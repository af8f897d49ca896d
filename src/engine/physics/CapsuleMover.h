#pragma once
// One character move: an upright capsule swept up, sideways and down through the solid
// colliders, sliding along what it meets and stepping over low edges.
#include <vector>

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <glm/glm.hpp>

#include "engine/physics/CollisionFlags.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

struct MoverSettings {
    float radius;
    float height;
    float slopeLimit;  // degrees
    float stepOffset;
    float skinWidth;
    float minMoveDistance;
};

struct MoverContact {
    const ColliderEntry* entry;
    glm::vec3 point;
    glm::vec3 normal;
    glm::vec3 moveDirection;
    float moveLength;
};

struct MoveResult {
    glm::vec3 center{0};
    CollisionFlags flags = CollisionFlags::None;
    std::vector<MoverContact> contacts;
};

class CapsuleMover {
public:
    CapsuleMover(PhysicsWorld& world, const ColliderEntry& self, const MoverSettings& settings);

    // `grounded` (the last move ended on something) allows stepping up.
    MoveResult Move(const glm::vec3& center, const glm::vec3& motion, bool grounded);

private:
    enum class Pass { Up, Lift, Side, Down };
    struct Attempt {
        MoveResult result;
        bool landed = false;
        bool landedWalkable = false;
        float landedAt = 0;  // height of the contact it came down on
    };

    Attempt Try(const glm::vec3& center, const glm::vec3& side, float up, float down, float lift);
    glm::vec3 Slide(glm::vec3 pos, glm::vec3 motion, Pass pass, Attempt& out);
    bool Walkable(const glm::vec3& normal) const;
    bool StepRejected(const Attempt& a, const glm::vec3& start) const;

    PhysicsWorld& world_;
    const ColliderEntry& self_;
    MoverSettings s_;
    // The capsule grown by the skin: sweeps stop when the skin touches.
    btCapsuleShape sweepShape_;
    float walkableCos_;
};

}  // namespace engine

#pragma once
// The physics world of one runtime: every registered collider and body in one Bullet world,
// kept in step with the components and their transforms, plus the queries on it.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/ColliderEntry.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/TriggerTracker.h"

class btCollisionDispatcher;
class btCollisionShape;
class btCompoundShape;
class btConvexShape;
class btDbvtBroadphase;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btEmptyShape;
class btSequentialImpulseConstraintSolver;

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld {
public:
    // The first thing a swept shape touches.
    struct SweepHit {
        const ColliderEntry* entry;
        glm::vec3 point;
        glm::vec3 normal;  // towards the swept shape
        float distance;    // along the sweep
        int triangle;      // mesh shapes only, else -1
    };

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& rb);
    void Remove(Rigidbody& rb);

    // Brings every collider's shape and pose up to date with its component and transform.
    void Sync();
    // One fixed step: bodies move, then trigger pairs are updated and reported.
    void Step(float dt);

    // Nearest hit along a unit direction; convex colliders around the origin are not hit.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      int layerMask, bool hitTriggers);
    // Upright sweep of a convex shape through the solid colliders, ignoring `self`'s object.
    std::optional<SweepHit> Sweep(const btConvexShape& shape, const glm::vec3& from, const glm::vec3& direction,
                                  float distance, const ColliderEntry& self);
    // Pushes the entry's own shape out of the solid colliders it sinks into; returns its position.
    glm::vec3 Depenetrate(ColliderEntry& self);
    // True when a sweep touched an edge or corner rather than the inside of a face.
    static bool IsEdgeContact(const SweepHit& hit);
    // Counts every addition, move, reshape and removal of a solid collider: a controller
    // that sees no change but its own since its last move cannot have been pushed into one.
    uint64_t solidChanges() const { return solidChanges_; }
    // The pairs the broadphase holds, each a body with a solid or another body near it: every
    // one costs contact work at every step.
    int BodyPairs() const;

private:
    void Insert(ColliderEntry& e);
    void Reinsert(ColliderEntry& e);
    void SyncEntry(ColliderEntry& e);
    void Reshape(ColliderEntry& e, const ShapeDesc& desc);
    void Reattach(ColliderEntry& e);
    void MoveObject(ColliderEntry& e, const Pose& pose);
    BodyEntry* FindBody(const Collider& c) const;
    void RefreshCompound(BodyEntry& b);
    btCollisionShape* BodyShape(const std::vector<BodyEntry::Child>& children,
                                const std::vector<const ColliderEntry*>& sources, btCompoundShape& compound);
    void ApplyBodyKind(BodyEntry& b);
    void SyncBodies();
    void WriteBackBodies();
    std::vector<TriggerTracker::Overlap> FindTriggerOverlaps();
    std::optional<glm::vec3> DeepestPush(ColliderEntry& self);
    void GrowBounds(const ColliderEntry& e);
    void NoteChange(ColliderEntry& e);
    void WakeBodiesAround(const ColliderEntry& e);
    float RayLimit(const glm::vec3& origin, const glm::vec3& direction) const;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btEmptyShape> noShape_;  // of bodies without solid colliders
    std::vector<std::unique_ptr<ColliderEntry>> entries_;
    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    TriggerTracker triggers_;
    uint64_t nextId_ = 1;
    uint64_t nextRevision_ = 1;
    uint64_t solidChanges_ = 0;
    // Grows to hold every collider seen, so that unlimited rays get a finite, exact length.
    glm::vec3 boundsMin_{0}, boundsMax_{0};
    bool hasBounds_ = false;
};

}  // namespace engine

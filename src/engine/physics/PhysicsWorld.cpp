#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshSweep.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {
// Broadphase groups. Only bodies need pairs: solids pair with bodies, bodies with both;
// triggers and the colliders a body carries pair with nothing (queries find them anyway).
constexpr int kGroupSolid = 1 << 6;
constexpr int kGroupBody = 1 << 7;
constexpr int kGroupQueryOnly = 1 << 8;

constexpr float kMass = 1;
constexpr float kGrazing = 1e-3f;          // sweep contacts this close to parallel do not block
constexpr float kMinPenetration = 1e-4f;   // resting contact, not worth a push
constexpr int kDepenetrationRounds = 4;

ColliderEntry* EntryOf(const btCollisionObject* o) { return static_cast<ColliderEntry*>(o->getUserPointer()); }
ColliderEntry* EntryOf(const btBroadphaseProxy* p) {
    return EntryOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}

bool SameObjectOrBody(const ColliderEntry& a, const ColliderEntry& b) {
    return a.collider->gameObject() == b.collider->gameObject() || (a.body && a.body == b.body);
}

Pose PoseOf(const Transform* t) { return {t->position(), t->rotation()}; }

Pose Relative(const Pose& parent, const Pose& child) {
    glm::quat inv = glm::inverse(parent.rotation);
    return {inv * (child.position - parent.position), inv * child.rotation};
}

bool NearlySame(const Pose& a, const Pose& b) {
    constexpr float kDistance = 1e-4f;
    constexpr float kCosHalfAngle = 0.999999f;  // about 0.16 degrees
    return glm::all(glm::lessThan(glm::abs(a.position - b.position), glm::vec3(kDistance))) &&
           std::abs(glm::dot(a.rotation, b.rotation)) > kCosHalfAngle;
}

bool SameChildren(const std::vector<BodyEntry::Child>& a, const std::vector<BodyEntry::Child>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.id == y.id && x.shapeRevision == y.shapeRevision && NearlySame(x.local, y.local);
    });
}

// A convex body moving more than a quarter of its size in a step is swept against the
// solids (a sphere inside it is), so that it cannot pass through a floor's thin triangles.
void SetSweptMotion(btRigidBody& body) {
    const btCollisionShape* shape = body.getCollisionShape();
    if (!shape->isConvex()) {
        body.setCcdMotionThreshold(0);
        return;
    }
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 size = hi - lo;
    float smallest = std::min({size.x(), size.y(), size.z()});
    body.setCcdMotionThreshold(smallest * 0.25f);
    body.setCcdSweptSphereRadius(smallest * 0.4f);
}

// Where a ray (unit direction) is inside a box: the distances it enters and leaves, if any.
std::optional<std::pair<float, float>> RayThroughBox(const glm::vec3& origin, const glm::vec3& direction,
                                                     const glm::vec3& lo, const glm::vec3& hi) {
    float enter = 0, exit = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        if (direction[i] == 0) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) return std::nullopt;
            continue;
        }
        float a = (lo[i] - origin[i]) / direction[i], b = (hi[i] - origin[i]) / direction[i];
        enter = std::max(enter, std::min(a, b));
        exit = std::min(exit, std::max(a, b));
    }
    if (exit < enter) return std::nullopt;
    return std::pair{enter, exit};
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    glm::vec3 origin;
    int layerMask;
    bool hitTriggers;
    const ColliderEntry* best = nullptr;
    btVector3 normal;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ColliderEntry* e = EntryOf(proxy);
        if (!e || (e->trigger && !hitTriggers) || !e->live()) return false;
        int layer = e->collider->gameObject()->layer;
        if (layer < 0 || layer > 31 || !((static_cast<unsigned>(layerMask) >> layer) & 1u)) return false;
        return !e->shape.Contains(e->pose, origin);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = EntryOf(r.m_collisionObject);
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// The colliders whose boxes a ray passes, with the distance at which it enters each.
struct RayCandidates : btBroadphaseRayCallback {
    struct Candidate {
        float enter;
        const btCollisionObject* object;
    };
    const RayCallback& filter;
    glm::vec3 origin, direction;
    std::vector<Candidate> found;

    RayCandidates(const RayCallback& f, const glm::vec3& o, const glm::vec3& d, float length)
        : filter(f), origin(o), direction(d) {
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = d[i] == 0 ? BT_LARGE_FLOAT : 1 / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = length;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* p = const_cast<btBroadphaseProxy*>(proxy);
        if (!filter.needsCollision(p)) return true;
        auto span = RayThroughBox(origin, direction, ToGlm(proxy->m_aabbMin), ToGlm(proxy->m_aabbMax));
        if (span) found.push_back({span->first, static_cast<const btCollisionObject*>(proxy->m_clientObject)});
        return true;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const ColliderEntry* self;
    glm::vec3 direction;
    std::optional<PhysicsWorld::SweepHit> hit;
    // Mesh colliders met on the way: swept afterwards by SweepMesh, not by Bullet.
    mutable std::vector<const ColliderEntry*> meshes;

    SweepCallback(const ColliderEntry* s, const glm::vec3& d) : self(s), direction(d) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ColliderEntry* e = EntryOf(proxy);
        if (!e || e->trigger || SameObjectOrBody(*e, *self) || !e->live()) return false;
        if (!e->shape.isMesh()) return true;
        if (e->shape.tree) meshes.push_back(e);  // an empty mesh has nothing to hit
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        glm::vec3 normal = ToGlm(n);
        float len = glm::length(normal);
        // Surfaces met edge-on or left behind do not stop the sweep; resting on the ground
        // would otherwise block every sideways move.
        if (!(len > 0) || glm::dot(normal / len, direction) > -kGrazing) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        int triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        hit = PhysicsWorld::SweepHit{EntryOf(r.m_hitCollisionObject), ToGlm(r.m_hitPointLocal), normal / len, 0, triangle};
        return r.m_hitFraction;
    }
};

// Keeps the deepest contact of one object against the solid colliders around it.
struct DeepestContactCallback : btCollisionWorld::ContactResultCallback {
    const ColliderEntry* self;
    float depth = 0;
    glm::vec3 push{0};

    explicit DeepestContactCallback(const ColliderEntry* s) : self(s) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ColliderEntry* e = EntryOf(proxy);
        return e && !e->trigger && !SameObjectOrBody(*e, *self) && e->live();
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float d = cp.getDistance();
        if (d >= depth) return 0;
        depth = d;
        // The normal points from the second object towards the first.
        glm::vec3 n = ToGlm(cp.m_normalWorldOnB);
        push = (a->getCollisionObject() == self->object.get() ? n : -n) * -d;
        return 0;
    }
};

// Collects every collider a trigger touches.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const ColliderEntry* self;
    std::vector<const ColliderEntry*> found;

    explicit OverlapCallback(const ColliderEntry* s) : self(s) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ColliderEntry* e = EntryOf(proxy);
        return e && !SameObjectOrBody(*e, *self) && e->live();
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (cp.getDistance() > 0) return 0;
        const btCollisionObject* other = a->getCollisionObject() == self->object.get() ? b->getCollisionObject()
                                                                                       : a->getCollisionObject();
        const ColliderEntry* e = EntryOf(other);
        if (e && std::find(found.begin(), found.end(), e) == found.end()) found.push_back(e);
        return 0;
    }
};
}  // namespace

bool Reachable(const GameObject* obj) {
    for (const Transform* t = obj->transform(); t; t = t->parent())
        if (t->gameObject()->destroyRequested()) return false;
    return true;
}

bool ColliderEntry::live() const { return collider->isActiveAndEnabled() && Reachable(collider->gameObject()); }

ColliderEntry::ColliderEntry() = default;
ColliderEntry::~ColliderEntry() = default;
BodyEntry::BodyEntry() = default;
BodyEntry::~BodyEntry() = default;

PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())),
      noShape_(std::make_unique<btEmptyShape>()) {
    // Colliders' boxes are updated when they move; Bullet need not recompute them every step.
    world_->setForceUpdateAllAabbs(false);
    // Boxes against mesh triangles by separating axes and face clipping (see MakeBox).
    world_->getDispatchInfo().m_enableSatConvex = true;
}

PhysicsWorld::~PhysicsWorld() {
    triggers_.Clear();
    for (auto& b : bodies_) {
        world_->removeRigidBody(b->body.get());
        b->rigidbody->world_ = nullptr;
        b->rigidbody->entry_ = nullptr;
    }
    for (auto& e : entries_) {
        world_->removeCollisionObject(e->object.get());
        e->collider->world_ = nullptr;
        e->collider->entry_ = nullptr;
    }
}

// ---- colliders -----------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& c) {
    if (c.entry_) return;
    auto owned = std::make_unique<ColliderEntry>();
    ColliderEntry& e = *owned;
    e.collider = &c;
    e.transform = c.transform();
    e.id = nextId_++;
    e.stamp.Capture(e.transform);
    e.scale = c.transform()->lossyScale();
    e.trigger = c.isTrigger;
    e.shape = BuildShape(c.Describe(e.scale), c.SourceMesh());
    e.shapeRevision = nextRevision_++;
    e.pose = c.WorldPose();
    e.object = std::make_unique<btCollisionObject>();
    e.object->setUserPointer(&e);
    e.object->setCollisionShape(e.shape.shape.get());
    e.object->setWorldTransform(ToBt(e.pose));
    e.body = FindBody(c);
    c.world_ = this;
    c.entry_ = &e;
    entries_.push_back(std::move(owned));
    Insert(e);
    GrowBounds(e);
    if (e.body) RefreshCompound(*e.body);
}

void PhysicsWorld::Remove(Collider& c) {
    ColliderEntry* e = c.entry_;
    if (!e) return;
    NoteChange(*e);
    c.world_ = nullptr;
    c.entry_ = nullptr;
    world_->removeCollisionObject(e->object.get());
    auto it = std::find_if(entries_.begin(), entries_.end(), [e](const auto& p) { return p.get() == e; });
    std::unique_ptr<ColliderEntry> dying = std::move(*it);
    entries_.erase(it);
    // The compound must let go of the shape before the shape goes.
    if (dying->body) RefreshCompound(*dying->body);
    uint64_t id = dying->id;
    dying.reset();
    triggers_.Forget(id);
}

void PhysicsWorld::Insert(ColliderEntry& e) {
    bool queryOnly = e.trigger || e.body;
    int flags = queryOnly ? btCollisionObject::CF_NO_CONTACT_RESPONSE : btCollisionObject::CF_STATIC_OBJECT;
    e.object->setCollisionFlags(flags);
    world_->addCollisionObject(e.object.get(), queryOnly ? kGroupQueryOnly : kGroupSolid, queryOnly ? 0 : kGroupBody);
    // Static: Bullet leaves sleeping objects' boxes alone; they are updated here when they move.
    e.object->forceActivationState(ISLAND_SLEEPING);
    NoteChange(e);
}

void PhysicsWorld::NoteChange(ColliderEntry& e) {
    if (e.trigger) return;
    ++solidChanges_;
    ++e.changes;
    WakeBodiesAround(e);
}

// The ground under a sleeping body may have been rebuilt, moved or taken away.
void PhysicsWorld::WakeBodiesAround(const ColliderEntry& e) {
    const btBroadphaseProxy* solid = e.object->getBroadphaseHandle();
    if (e.trigger || e.body || !solid) return;
    for (auto& b : bodies_) {
        const btBroadphaseProxy* body = b->body->getBroadphaseHandle();
        if (b->body->isActive() || !body) continue;
        if (TestAabbAgainstAabb2(solid->m_aabbMin, solid->m_aabbMax, body->m_aabbMin, body->m_aabbMax))
            b->body->activate(true);
    }
}

void PhysicsWorld::Reinsert(ColliderEntry& e) {
    world_->removeCollisionObject(e.object.get());
    Insert(e);
    if (e.body) RefreshCompound(*e.body);
}

void PhysicsWorld::Sync() {
    for (auto& e : entries_) SyncEntry(*e);
}

void PhysicsWorld::SyncEntry(ColliderEntry& e) {
    Collider& c = *e.collider;
    const Transform* t = e.transform;
    PoseStamp::Change change = e.stamp.Compare(t);
    if (change != PoseStamp::Change::None) {
        e.stamp.Capture(t);
        e.scale = t->lossyScale();
    }
    if (change == PoseStamp::Change::Reparented) Reattach(e);
    ShapeDesc desc = c.Describe(e.scale);
    bool reshaped = !(desc == e.shape.desc);
    bool retriggered = c.isTrigger != e.trigger;
    e.trigger = c.isTrigger;
    if (reshaped) {
        Reshape(e, desc);
    } else if (retriggered) {
        Reinsert(e);
    }
    if (change != PoseStamp::Change::None || reshaped) MoveObject(e, c.WorldPose());
}

void PhysicsWorld::MoveObject(ColliderEntry& e, const Pose& pose) {
    WakeBodiesAround(e);  // where it was
    e.pose = pose;
    e.object->setWorldTransform(ToBt(pose));
    world_->updateSingleAabb(e.object.get());
    GrowBounds(e);
    NoteChange(e);
}

void PhysicsWorld::Reshape(ColliderEntry& e, const ShapeDesc& desc) {
    WakeBodiesAround(e);  // what it covered
    BuiltShape old = std::move(e.shape);  // lives until nothing refers to it
    e.shape = BuildShape(desc, e.collider->SourceMesh());
    e.shapeRevision = nextRevision_++;
    // Re-adding drops the pairs and cached contact data that point at the old shape.
    world_->removeCollisionObject(e.object.get());
    e.object->setCollisionShape(e.shape.shape.get());
    Insert(e);
    if (e.body) RefreshCompound(*e.body);
}

void PhysicsWorld::Reattach(ColliderEntry& e) {
    BodyEntry* found = FindBody(*e.collider);
    if (found == e.body) return;
    BodyEntry* old = e.body;
    e.body = found;
    Reinsert(e);
    if (old) RefreshCompound(*old);
}

BodyEntry* PhysicsWorld::FindBody(const Collider& c) const {
    for (const Transform* t = c.transform(); t; t = t->parent())
        for (Rigidbody* rb : t->gameObject()->GetComponents<Rigidbody>())
            if (rb->entry_ && rb->world_ == this) return rb->entry_;
    return nullptr;
}

void PhysicsWorld::GrowBounds(const ColliderEntry& e) {
    btVector3 lo, hi;
    e.object->getCollisionShape()->getAabb(e.object->getWorldTransform(), lo, hi);
    if (!std::isfinite(lo.x()) || !std::isfinite(hi.x()) || lo.x() > hi.x()) return;  // empty shapes
    boundsMin_ = hasBounds_ ? glm::min(boundsMin_, ToGlm(lo)) : ToGlm(lo);
    boundsMax_ = hasBounds_ ? glm::max(boundsMax_, ToGlm(hi)) : ToGlm(hi);
    hasBounds_ = true;
}

// ---- bodies --------------------------------------------------------------------------------

void PhysicsWorld::Add(Rigidbody& rb) {
    if (rb.entry_) return;
    auto owned = std::make_unique<BodyEntry>();
    BodyEntry& b = *owned;
    b.rigidbody = &rb;
    b.kinematic = rb.isKinematic;
    b.freezeRotation = rb.freezeRotation;
    b.compound = std::make_unique<btCompoundShape>(false);
    b.body = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(kMass, nullptr, noShape_.get()));
    // Bullet grows a moving body's box to cover its interpolated pose too; left at the
    // origin, that box would span the world from there and pair the body with every chunk
    // in it for good, since the broadphase keeps a box that still holds the body's.
    btTransform pose = ToBt(PoseOf(rb.transform()));
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // A body at rest sleeps and costs no contact work; solids changing around it wake it.
    b.body->setDamping(0, 0.05f);
    b.stamp.Capture(rb.transform());
    rb.world_ = this;
    rb.entry_ = &b;
    bodies_.push_back(std::move(owned));
    ApplyBodyKind(b);
    world_->addRigidBody(b.body.get(), kGroupBody, kGroupSolid | kGroupBody);
    if (!b.kinematic) b.body->setLinearVelocity(ToBt(rb.pendingVelocity_));
    for (auto& e : entries_)
        if (e->collider->transform()->IsChildOf(rb.transform())) Reattach(*e);
    RefreshCompound(b);
}

void PhysicsWorld::Remove(Rigidbody& rb) {
    BodyEntry* b = rb.entry_;
    if (!b) return;
    rb.pendingVelocity_ = ToGlm(b->body->getLinearVelocity());
    rb.world_ = nullptr;
    rb.entry_ = nullptr;
    world_->removeRigidBody(b->body.get());
    auto it = std::find_if(bodies_.begin(), bodies_.end(), [b](const auto& p) { return p.get() == b; });
    std::unique_ptr<BodyEntry> dying = std::move(*it);
    bodies_.erase(it);
    // Its colliders stand still now, or ride a body further up.
    for (auto& e : entries_)
        if (e->body == b) Reattach(*e);
}

void PhysicsWorld::RefreshCompound(BodyEntry& b) {
    Pose bodyPose = PoseOf(b.rigidbody->transform());
    std::vector<BodyEntry::Child> wanted;
    std::vector<const ColliderEntry*> sources;
    for (const auto& e : entries_) {
        // Bullet moves convex shapes only; a mesh collider on a body stays out of it.
        if (e->body != &b || e->trigger || e->shape.isMesh()) continue;
        wanted.push_back({e->id, e->shapeRevision, Relative(bodyPose, e->pose)});
        sources.push_back(e.get());
    }
    if (SameChildren(wanted, b.children)) return;
    auto compound = std::make_unique<btCompoundShape>(false);
    for (size_t i = 0; i < wanted.size(); ++i)
        compound->addChildShape(ToBt(wanted[i].local), sources[i]->shape.shape.get());
    b.body->setCollisionShape(BodyShape(wanted, sources, *compound));
    b.compound = std::move(compound);
    b.children = std::move(wanted);
    b.body->activate(true);
    if (btBroadphaseProxy* proxy = b.body->getBroadphaseHandle()) {
        world_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
        world_->updateSingleAabb(b.body.get());
    }
    ApplyBodyKind(b);
}

btCollisionShape* PhysicsWorld::BodyShape(const std::vector<BodyEntry::Child>& children,
                                          const std::vector<const ColliderEntry*>& sources, btCompoundShape& compound) {
    // An empty compound has an inverted box, and Bullet drops such a body from the
    // simulation for good; a body with nothing solid gets the empty shape instead.
    if (children.empty()) return noShape_.get();
    // Bullet sweeps fast bodies only when their shape is convex: one solid at the body's
    // origin (a pick-up's cube) is used as it is, so that it cannot fall through a floor.
    if (children.size() == 1 && NearlySame(children[0].local, Pose{})) return sources[0]->shape.shape.get();
    return &compound;
}

void PhysicsWorld::ApplyBodyKind(BodyEntry& b) {
    btRigidBody& body = *b.body;
    if (b.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        if (!b.children.empty()) body.getCollisionShape()->calculateLocalInertia(kMass, inertia);
        body.setMassProps(kMass, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    body.setAngularFactor(b.freezeRotation ? 0.0f : 1.0f);
    body.updateInertiaTensor();
    SetSweptMotion(body);
}

void PhysicsWorld::SyncBodies() {
    for (auto& owned : bodies_) {
        BodyEntry& b = *owned;
        Rigidbody& rb = *b.rigidbody;
        if (rb.isKinematic != b.kinematic || rb.freezeRotation != b.freezeRotation) {
            bool switching = rb.isKinematic != b.kinematic;
            b.kinematic = rb.isKinematic;
            b.freezeRotation = rb.freezeRotation;
            // Bullet wants a body out of the world while it changes kind.
            world_->removeRigidBody(b.body.get());
            ApplyBodyKind(b);
            if (switching) b.body->setLinearVelocity(btVector3(0, 0, 0));
            world_->addRigidBody(b.body.get(), kGroupBody, kGroupSolid | kGroupBody);
            b.body->activate(true);
        }
        bool falls = rb.useGravity && !b.kinematic;
        b.body->setGravity(falls ? ToBt(Physics::gravity) : btVector3(0, 0, 0));
        const Transform* t = rb.transform();
        // A kinematic body follows its transform; a dynamic one only when someone moved it.
        if (b.kinematic || b.stamp.Compare(t) != PoseStamp::Change::None) {
            btTransform pose = ToBt(PoseOf(t));
            // Turning in place (a pick-up spins) leaves a resting body resting.
            if ((pose.getOrigin() - b.body->getWorldTransform().getOrigin()).length2() > 0) b.body->activate(true);
            b.body->setWorldTransform(pose);
            b.body->setInterpolationWorldTransform(pose);
            world_->updateSingleAabb(b.body.get());
            b.stamp.Capture(t);
        }
        RefreshCompound(b);
    }
}

void PhysicsWorld::WriteBackBodies() {
    for (auto& b : bodies_) {
        if (b->kinematic) continue;
        Transform* t = b->rigidbody->transform();
        Pose pose = ToPose(b->body->getWorldTransform());
        t->setPosition(pose.position);
        t->setRotation(pose.rotation);
        b->stamp.Capture(t);
    }
}

void PhysicsWorld::Step(float dt) {
    Sync();
    if (!bodies_.empty()) {
        SyncBodies();
        world_->stepSimulation(dt, 0);  // no sub-steps: the frame loop already steps in fixed time
        WriteBackBodies();
        Sync();
    }
    triggers_.Update(FindTriggerOverlaps());
}

int PhysicsWorld::BodyPairs() const { return broadphase_->getOverlappingPairCache()->getNumOverlappingPairs(); }

std::vector<TriggerTracker::Overlap> PhysicsWorld::FindTriggerOverlaps() {
    std::vector<TriggerTracker::Overlap> out;
    for (auto& e : entries_) {
        if (!e->trigger || !e->live()) continue;
        OverlapCallback cb(e.get());
        world_->contactTest(e->object.get(), cb);
        for (const ColliderEntry* other : cb.found) out.push_back({e.get(), other});
    }
    return out;
}

// ---- queries -------------------------------------------------------------------------------

float PhysicsWorld::RayLimit(const glm::vec3& origin, const glm::vec3& direction) const {
    if (!hasBounds_) return 0;
    auto span = RayThroughBox(origin, direction, boundsMin_ - 1.0f, boundsMax_ + 1.0f);
    return span && span->second > span->first ? span->second : 0;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, int layerMask, bool hitTriggers) {
    Sync();
    float length = std::min(maxDistance, RayLimit(origin, direction));
    if (!(length > 0)) return std::nullopt;
    RayCallback cb;
    cb.origin = origin;
    cb.layerMask = layerMask;
    cb.hitTriggers = hitTriggers;
    cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + direction * length));
    // Nearest box first, and none once the best hit lies before the next box: a long ray
    // over the terrain then looks into one chunk or two instead of every chunk it crosses.
    RayCandidates candidates(cb, origin, direction, length);
    broadphase_->rayTest(from.getOrigin(), to.getOrigin(), candidates);
    std::sort(candidates.found.begin(), candidates.found.end(),
              [](const auto& a, const auto& b) { return a.enter < b.enter; });
    for (const auto& c : candidates.found) {
        if (cb.best && c.enter > cb.m_closestHitFraction * length) break;
        btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(c.object), c.object->getCollisionShape(),
                                        c.object->getWorldTransform(), cb);
    }
    if (!cb.best) return std::nullopt;
    RaycastHit hit;
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = origin + direction * hit.distance;
    hit.normal = glm::normalize(ToGlm(cb.normal));
    hit.collider = cb.best->collider;
    return hit;
}

std::optional<PhysicsWorld::SweepHit> PhysicsWorld::Sweep(const btConvexShape& shape, const glm::vec3& from,
                                                          const glm::vec3& direction, float distance,
                                                          const ColliderEntry& self) {
    if (!(distance > 0)) return std::nullopt;
    SweepCallback cb(&self, direction);
    btTransform start(btQuaternion::getIdentity(), ToBt(from));
    btTransform end(btQuaternion::getIdentity(), ToBt(from + direction * distance));
    world_->convexSweepTest(&shape, start, end, cb);
    for (const ColliderEntry* mesh : cb.meshes) SweepMesh(shape, start, end, *mesh->object, cb);
    if (cb.hit) cb.hit->distance = cb.m_closestHitFraction * distance;
    return cb.hit;
}

std::optional<glm::vec3> PhysicsWorld::DeepestPush(ColliderEntry& self) {
    DeepestContactCallback cb(&self);
    world_->contactTest(self.object.get(), cb);
    if (cb.depth > -kMinPenetration) return std::nullopt;
    return cb.push;
}

glm::vec3 PhysicsWorld::Depenetrate(ColliderEntry& self) {
    for (int round = 0; round < kDepenetrationRounds; ++round) {
        std::optional<glm::vec3> push = DeepestPush(self);
        if (!push) break;
        MoveObject(self, {self.pose.position + *push, self.pose.rotation});
    }
    return self.pose.position;
}

bool PhysicsWorld::IsEdgeContact(const SweepHit& hit) {
    constexpr float kSameDirection = 0.99f;
    std::optional<glm::vec3> face = hit.entry->shape.FaceNormal(hit.entry->pose, hit.point, hit.triangle, hit.normal);
    return !face || glm::dot(*face, hit.normal) < kSameDirection;
}

}  // namespace engine

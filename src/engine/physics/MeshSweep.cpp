/*
 * Sweeps a convex shape against a triangle mesh with a cheap facing test ahead of each exact cast.
 * SweepMesh moves the path into mesh space and lets Bullet's tree pick candidate triangles, which
 * arrive at TriangleSweep one by one. Closer hits go to the caller's result, whose shrinking
 * fraction limits the later ones.
 */
#include "engine/physics/MeshSweep.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace engine {
namespace {

class TriangleSweep : public btTriangleCallback {
public:
    TriangleSweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                  const btCollisionObject& object, btCollisionWorld::ConvexResultCallback& result)
        : shape_(shape), from_(from), to_(to), object_(object), result_(result) {
        // Triangles arrive in mesh space, so the path is converted once here instead of converting
        // each triangle.
        btTransform toLocal = object.getWorldTransform().inverse();
        fromLocal_ = toLocal * from.getOrigin();
        motionLocal_ = toLocal * to.getOrigin() - fromLocal_;
    }

    void processTriangle(btVector3* tri, int partId, int triangleIndex) override {
        btVector3 front = (tri[1] - tri[0]).cross(tri[2] - tri[0]);
        // Sliding over a level floor gives a dot product of 0 and is skipped. So are a sweep
        // without motion and a triangle without area.
        if (front.dot(motionLocal_) >= 0 || front.dot(fromLocal_ - tri[0]) < 0) return;
        btTriangleShape triangle(tri[0], tri[1], tri[2]);
        triangle.setMargin(0);
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver penetration;
        btContinuousConvexCollision cast(&shape_, &triangle, &simplex, &penetration);
        btConvexCast::CastResult hit;
        hit.m_fraction = result_.m_closestHitFraction;
        // Passed as both start and end pose, since the mesh stands still during the sweep.
        const btTransform& mesh = object_.getWorldTransform();
        if (!cast.calcTimeOfImpact(from_, to_, mesh, mesh, hit)) return;
        // Drops hits without a usable normal, and those no nearer than the best so far.
        if (hit.m_normal.length2() <= btScalar(0.0001) || hit.m_fraction >= result_.m_closestHitFraction) return;
        hit.m_normal.normalize();
        btCollisionWorld::LocalShapeInfo where{partId, triangleIndex};
        btCollisionWorld::LocalConvexResult found(&object_, &where, hit.m_normal, hit.m_hitPoint, hit.m_fraction);
        // True marks the normal as already in scene space, because the cast ran on scene poses.
        result_.addSingleResult(found, true);
    }

private:
    // Held by reference, so the arguments must outlive this object; SweepMesh uses it only within
    // its own call.
    const btConvexShape& shape_;
    const btTransform& from_;
    const btTransform& to_;
    const btCollisionObject& object_;
    btCollisionWorld::ConvexResultCallback& result_;
    btVector3 fromLocal_, motionLocal_;
};

}  // namespace

void SweepMesh(const btConvexShape& shape, const btTransform& from, const btTransform& to,
               const btCollisionObject& object, btCollisionWorld::ConvexResultCallback& result) {
    auto* mesh = static_cast<const btBvhTriangleMeshShape*>(object.getCollisionShape());
    btTransform toLocal = object.getWorldTransform().inverse();
    btVector3 boxMin, boxMax;
    // Only rotation goes in, which leaves the box centred on the shape's origin; the path's end
    // points below supply the position.
    shape.getAabb(btTransform(toLocal.getBasis() * to.getBasis()), boxMin, boxMax);
    TriangleSweep sweep(shape, from, to, object, result);
    // performConvexcast only reads the shape; Bullet declares it non-const.
    const_cast<btBvhTriangleMeshShape*>(mesh)->performConvexcast(&sweep, toLocal * from.getOrigin(),
                                                                 toLocal * to.getOrigin(), boxMin, boxMax);
}

}  // namespace engine

#pragma once
// Sweeps a convex shape through one mesh collider's triangles. Triangles the shape moves
// along or away from, or lies behind, cannot be run into from the front and are skipped
// before the costly cast, so resting on a floor costs little.
#include <btBulletCollisionCommon.h>

namespace engine {

// Casts `shape` from `from` to `to` (scene poses) against the mesh `object`; each hit goes
// to `result` as Bullet's own sweep would report it.
void SweepMesh(const btConvexShape& shape, const btTransform& from, const btTransform& to,
               const btCollisionObject& object, btCollisionWorld::ConvexResultCallback& result);

}  // namespace engine

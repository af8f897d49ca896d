/*
 * Forwards ray casts and transform syncing to the current runtime's physics world, after turning
 * away rays that cannot be cast and scaling the direction to unit length.
 */
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Ray.h"

namespace engine {
namespace {
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
    hit = RaycastHit{};
    float length = glm::length(direction);
    // Written as negations so that NaN fails too; a zero direction stops here, before the division
    // below, while an infinite maxDistance passes. A direction of (0, 0, 2) is cast as (0, 0, 1),
    // so maxDistance stays in world units.
    if (!Finite(origin) || !Finite(direction) || !(length > 0) || !(maxDistance > 0)) return false;
    auto found = PhysicsSystem::WorldOf(Runtime::current())
                     .Raycast(origin, direction / length, maxDistance, layerMask, queriesHitTriggers);
    if (!found) return false;
    hit = *found;
    return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
}

void Physics::SyncTransforms() { PhysicsSystem::WorldOf(Runtime::current()).Sync(); }

}  // namespace engine

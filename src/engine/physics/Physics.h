#pragma once
// Scene queries and global settings of the physics world of the running runtime.
#include <limits>

#include <glm/glm.hpp>

#include "engine/physics/RaycastHit.h"

namespace engine {

struct Ray;

struct Physics {
    static constexpr int AllLayers = ~0;
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;

    static inline glm::vec3 gravity{0, -9.81f, 0};
    // Whether ray casts see triggers.
    static inline bool queriesHitTriggers = true;

    // The nearest collider on the ray within `maxDistance` on the layers of `layerMask`. Mesh
    // faces are hit from the front only, and a convex collider around the origin is not hit,
    // so a ray that starts inside a block leaves it and hits the next face ahead. Transforms
    // moved since the last query are taken into account; no step is needed. On a miss `hit`
    // is cleared.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers);
    // Brings the colliders up to date with their transforms and fields now (queries do it anyway).
    static void SyncTransforms();
};

}  // namespace engine

/*
 * Each update casts a short ray down and, on a hit, writes blockID into the cell holding the
 * block's position.
 */
#include "world/PhysicsBlock.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "world/World.h"

void PhysicsBlock::Awake() { world = World::currentWorld; }

void PhysicsBlock::Update() {
    glm::vec3 p = transform()->position();
    engine::RaycastHit hit;
    if (!world || !engine::Physics::Raycast(p, {0, -1, 0}, hit, 0.51f)) return;
    // Floor before the cast, so -0.5 gives cell -1, not 0.
    world->PlaceBlock(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)),
                      static_cast<int>(std::floor(p.z)), blockID);
}

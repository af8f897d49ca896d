#pragma once
// The player's strike on creatures: every creature within 5 units and 60 degrees of the
// player's facing is hit, not only the nearest.
#include <glm/glm.hpp>

namespace engine {
class Transform;
}

// Whether `target` stands in the strike cone of `player`.
bool InMeleeCone(const engine::Transform& player, glm::vec3 target);
// Hits every live creature in the cone with `damage` (angry).
void StrikeCreatures(const engine::Transform& player, int damage);

#include "survival/Melee.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "creatures/IEnemy.h"
#include "engine/core/Transform.h"
#include "survival/PlayerInfoExtensions.h"

bool InMeleeCone(const engine::Transform& player, glm::vec3 target) {
    glm::vec3 to = target - player.position();
    if (glm::length(to) > 5) return false;
    // The cone opens around the facing on the ground: a creature stands at its feet, about a
    // unit below the player's middle, and one close in front must not fall out of the cone.
    const glm::vec2 flat(to.x, to.z), facing(player.forward().x, player.forward().z);
    if (glm::length(flat) < 1e-4f || glm::length(facing) < 1e-4f) return true;
    float cosine = std::clamp(glm::dot(glm::normalize(flat), glm::normalize(facing)), -1.0f, 1.0f);
    return glm::degrees(std::acos(cosine)) <= 60;
}

void StrikeCreatures(const engine::Transform& player, int damage) {
    const std::vector<IEnemy*> targets = IEnemy::AllEnemy;  // a hit may change the list
    for (IEnemy* enemy : targets)
        if (InMeleeCone(player, enemy->transform()->position())) PlayerInfoExtensions::OnDamage(*enemy, damage, true);
}

#include "survival/Melee.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "creatures/IEnemy.h"
#include "engine/core/Transform.h"
#include "survival/PlayerInfoExtensions.h"

bool InMeleeCone(const engine::Transform& player, glm::vec3 target) {
    glm::vec3 to = target - player.position();
    float distance = glm::length(to);
    if (distance > 5) return false;
    if (distance < 1e-4f) return true;
    float cosine = std::clamp(glm::dot(to / distance, glm::normalize(player.forward())), -1.0f, 1.0f);
    return glm::degrees(std::acos(cosine)) <= 60;
}

void StrikeCreatures(const engine::Transform& player, int damage) {
    const std::vector<IEnemy*> targets = IEnemy::AllEnemy;  // a hit may change the list
    for (IEnemy* enemy : targets)
        if (InMeleeCone(player, enemy->transform()->position())) PlayerInfoExtensions::OnDamage(*enemy, damage, true);
}

// The four statuses' decisions and actions.
#include <glm/glm.hpp>

#include "creatures/AStar.h"
#include "creatures/AttackStatus.h"
#include "creatures/ChaseStatus.h"
#include "creatures/EscapeStatus.h"
#include "creatures/HurtFlash.h"
#include "creatures/IEnemy.h"
#include "creatures/IStatusMachine.h"
#include "creatures/IdleStatus.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "survival/PlayerInfoExtensions.h"
#include "world/World.h"

namespace {

// The block at a cell; without a world it reads 0, the same as open space.
int BlockAt(glm::ivec3 c) {
    World* world = World::currentWorld.get();
    return world ? world->GetBlock(c.x, c.y, c.z) : 0;
}

}  // namespace

std::shared_ptr<IStatus> IdleStatus::NextStatus() const {
    if (!Alive()) return nullptr;
    // Sight and hurt are tested before the timer, so a creature breaks off its spell at once
    // instead of waiting out the seconds left.
    if (!enemy->friendly && enemy->CanSeePlayer()) return std::make_shared<ChaseStatus>(enemy.get());
    if (enemy->friendly && enemy->esacpeTimer > 0) return std::make_shared<EscapeStatus>(enemy.get());
    if (enemy->distance == 0 || timer <= 0) return std::make_shared<IdleStatus>(enemy.get());
    return nullptr;
}

void IdleStatus::EnterStatus() {
    const float draw = engine::Random::value();
    type = draw < 0.9f;
    if (!type) {
        enemy->PlayIdle();
    } else {
        enemy->PlayWalk();
        const int dx = engine::Random::Range(-10, 10), dz = engine::Random::Range(-10, 10);
        glm::ivec3 cell = AStar::GetPosition(enemy->transform()->position()) + glm::ivec3(dx, 0, dz);
        // A target inside solid blocks is raised by at most five cells: from y 60 it ends no
        // higher than 65. One in open space stays where it is.
        for (int climbed = 0; BlockAt(cell) != 0 && climbed < 5; ++climbed) ++cell.y;
        enemy->FindPathTo(AStar::GetWorldPosition(cell));
    }
    timer = engine::Random::Range(2.0f, 5.0f);
}

std::shared_ptr<IStatus> ChaseStatus::NextStatus() const {
    // A distance of 0 means the walk reached its end; -1 or waypoints still left keep the chase
    // going.
    return Alive() && enemy->distance == 0 ? std::make_shared<AttackStatus>(enemy.get()) : nullptr;
}

void ChaseStatus::EnterStatus() {
    enemy->PlayRun();
    // The path leads to where the player stands now and does not follow later moves. AttackStatus
    // starts a new chase, with a new target, when the player is out of reach but in sight.
    enemy->StartFindPath(IEnemy::PlayerPosition());
}

std::shared_ptr<IStatus> AttackStatus::NextStatus() const {
    return Alive() && timer <= 0 ? std::make_shared<IdleStatus>(enemy.get()) : nullptr;
}

void AttackStatus::EnterStatus() {
    if (enemy->CanAttack()) {
        enemy->PlayIdle();
        engine::GameObject* target = IEnemy::FindPlayer();
        if (auto* vitals = target ? target->GetComponent<PlayerInfo>() : nullptr) {
            // Health is compared before and after, so a hit that takes nothing off shows no flash.
            const int before = PlayerInfoExtensions::GetCurrentBlood(*vitals);
            PlayerInfoExtensions::OnDamage(*vitals, PlayerInfoExtensions::GetAttack(*enemy), true);
            if (PlayerInfoExtensions::GetCurrentBlood(*vitals) < before) HurtFlash::Show();
        }
    } else if (enemy->CanSeePlayer()) {
        // This switches the machine from inside its own ChangeStatus call, which notices the
        // change and starts no second routine for this status.
        Machine->ChangeStatus(std::make_shared<ChaseStatus>(enemy.get()));
    } else {
        // A timer of 0 lets NextStatus name IdleStatus on the machine's first test, before any
        // update.
        timer = 0;
    }
}

std::shared_ptr<IStatus> EscapeStatus::NextStatus() const {
    if (!Alive()) return nullptr;
    if (enemy->esacpeTimer > 0 && enemy->distance == 0) return std::make_shared<EscapeStatus>(enemy.get());
    if (enemy->esacpeTimer <= 0) return std::make_shared<IdleStatus>(enemy.get());
    return nullptr;
}

void EscapeStatus::EnterStatus() {
    enemy->PlayRun();
    glm::vec3 facing(0, 0, 1);
    if (engine::GameObject* p = IEnemy::FindPlayer()) facing = p->transform()->forward();
    // A zero vector is left alone, because normalizing it would divide by zero and spoil the
    // target.
    if (glm::length(facing) > 1e-6f) facing = glm::normalize(facing);
    // Flees the way the player is looking: with facing (0, 0, 1), a creature at (3, 0, 4) heads
    // for (3, 0, 9).
    enemy->StartFindPath(enemy->transform()->position() + 5.0f * facing);
}

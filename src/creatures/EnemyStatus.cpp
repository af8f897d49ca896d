/*
 * Leaving a status clears the creature's walk; Alive is false once its destruction has been
 * requested.
 */
#include "creatures/EnemyStatus.h"

#include "creatures/IEnemy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void EnemyStatus::ExitStatus() {
    if (enemy) enemy->ClearStatus();
}

bool EnemyStatus::Alive() const { return enemy && !enemy->gameObject()->destroyRequested(); }

float FrameTime() { return engine::Time::deltaTime; }

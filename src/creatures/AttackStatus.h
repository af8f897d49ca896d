#pragma once
// One hit on a player in reach, then a second of standing; a player out of reach but in sight
// is chased again at once, one out of sight ends the attack.
#include "creatures/EnemyStatus.h"

class AttackStatus : public EnemyStatus {
public:
    using EnemyStatus::EnemyStatus;

    float timer = 1.0f;

    std::shared_ptr<IStatus> NextStatus() const override;
    void EnterStatus() override;
    void UpdateStatus() override { timer -= FrameTime(); }
};

#pragma once
// What the four statuses share: the creature they drive, and leaving it without a walk.
#include "creatures/IStatus.h"
#include "engine/core/Object.h"

class IEnemy;

class EnemyStatus : public IStatus {
public:
    explicit EnemyStatus(IEnemy* creature) : enemy(creature) {}

    engine::Ref<IEnemy> enemy;

    void ExitStatus() override;
    void UpdateStatus() override {}

protected:
    // The creature still exists and is not going.
    bool Alive() const;
};

// The frame's duration, as every status counts its timers.
float FrameTime();

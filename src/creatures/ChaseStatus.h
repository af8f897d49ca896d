#pragma once
// Runs to where the player stood when the chase began; attacks on arrival.
#include "creatures/EnemyStatus.h"

class ChaseStatus : public EnemyStatus {
public:
    using EnemyStatus::EnemyStatus;

    std::shared_ptr<IStatus> NextStatus() const override;
    void EnterStatus() override;
};

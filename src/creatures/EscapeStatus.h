#pragma once
// A hurt animal runs 5 units the way the player faces, flight after flight, until its escape
// timer runs out.
#include "creatures/EnemyStatus.h"

class EscapeStatus : public EnemyStatus {
public:
    using EnemyStatus::EnemyStatus;

    std::shared_ptr<IStatus> NextStatus() const override;
    void EnterStatus() override;
};

#pragma once
// Stands for a while, or wanders to a nearby spot; re-decides when the walk ends or its 2 to
// 5 seconds run out. A monster that sees the player chases; a hurt animal flees.
#include "creatures/EnemyStatus.h"

class IdleStatus : public EnemyStatus {
public:
    using EnemyStatus::EnemyStatus;

    bool type = false;  // this spell walks somewhere
    float timer = 0;    // seconds left in this spell

    std::shared_ptr<IStatus> NextStatus() const override;
    void EnterStatus() override;
    void UpdateStatus() override { timer -= FrameTime(); }
};

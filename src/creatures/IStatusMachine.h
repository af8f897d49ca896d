#pragma once
// Runs one status of a creature at a time: once per frame its update, then the test for its
// successor, switching as soon as one is named (so several switches may follow in one frame).
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class IStatus;

class IStatusMachine : public engine::Component {
public:
    std::shared_ptr<IStatus> currentStatus;

    // Exits the current status and enters the new one (none leaves the machine idle). Passing the
    // current status itself exits and enters it again.
    void ChangeStatus(std::shared_ptr<IStatus> newStatus);

private:
    engine::Routine UpdateRoutine();
    engine::RoutineHandle routine_;
    unsigned changes_ = 0;
};

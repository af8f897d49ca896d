#pragma once
// One status of a creature's status machine: what it does when it begins, every frame and when
// it ends, and which status should follow it.
#include <memory>

#include "engine/core/Object.h"

class IStatusMachine;

class IStatus {
public:
    virtual ~IStatus() = default;

    // The status that should follow now, built fresh, or none.
    virtual std::shared_ptr<IStatus> NextStatus() const = 0;
    // The machine that runs the status; set by the machine as it enters it.
    engine::Ref<IStatusMachine> Machine;
    virtual void EnterStatus() = 0;
    virtual void ExitStatus() = 0;
    virtual void UpdateStatus() = 0;
};

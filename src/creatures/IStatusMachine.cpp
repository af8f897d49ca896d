#include "creatures/IStatusMachine.h"

#include "creatures/IStatus.h"

void IStatusMachine::ChangeStatus(std::shared_ptr<IStatus> newStatus) {
    StopRoutine(routine_);
    routine_ = {};
    if (currentStatus) currentStatus->ExitStatus();
    currentStatus = newStatus;
    if (!newStatus) return;
    newStatus->Machine = this;
    const unsigned change = ++changes_;
    newStatus->EnterStatus();
    // A status that switched the machine while entering (an attack out of reach) left the
    // machine running its successor's routine.
    if (changes_ != change) return;
    routine_ = StartRoutine(UpdateRoutine());
}

engine::Routine IStatusMachine::UpdateRoutine() {
    for (bool entered = true;; entered = false) {
        if (!currentStatus) co_return;
        if (!entered) currentStatus->UpdateStatus();
        if (auto next = currentStatus->NextStatus()) {
            ChangeStatus(std::move(next));
            co_return;
        }
        co_await engine::NextFrame();
    }
}

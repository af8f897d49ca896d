#pragma once
// Small questions about any status.
#include <string>

class IStatus;

struct StatusExtension {
    // A successor is named.
    static bool CanTransfer(const IStatus& status);
    // The status's class name ("IdleStatus"), for the log.
    static std::string GetStatusName(const IStatus& status);
};

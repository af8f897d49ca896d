#pragma once
// What the location blocker decides when no provider gave a usable answer.
#include <cstdint>

namespace locationblocker {

enum class DefaultAction : int32_t { AllowAccess = 0, BlockAccess = 1, AskUser = 2 };

}  // namespace locationblocker

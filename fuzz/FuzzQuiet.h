#pragma once
// Keeps the readers' log lines off the fuzzer's console; each input's lines are dropped
// with its capture.
#include "engine/platform/Debug.h"

namespace fuzzsupport {

inline void SilenceLog() { engine::Debug::printLevel = static_cast<engine::LogLevel>(3); }

}  // namespace fuzzsupport

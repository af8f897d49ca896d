#pragma once
// Kinds of the precise validator's log lines.
namespace precise {

enum class LogType { Info = 0, Warning = 1, Error = 2, Success = 3 };

const char* LogTypeName(LogType type);

}  // namespace precise

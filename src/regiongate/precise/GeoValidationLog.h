#pragma once
// The precise validator's log: timestamped lines kept in a buffer, echoed to the debug log
// with the "[GeoValidator] " prefix, and appended to a file inside the data folder.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "regiongate/common/GeoTime.h"
#include "regiongate/precise/LogType.h"

namespace precise {

using regiongate::DateTime;

// Where helpers send their log lines (the validator's LogMessage).
using LogSink = std::function<void(const std::string& message, LogType type)>;

// "[yyyy-MM-dd HH:mm:ss.fff] [Type] message\n".
std::string FormatLogLine(DateTime time, LogType type, std::string_view message);
// The message on the debug log at the type's level, with the validator's prefix.
void EchoToDebugLog(LogType type, const std::string& message);

// Appends `text` to dataDir/relativePath. The path must stay inside the data folder (no
// absolute path, no "..", no link out); the failure's message otherwise.
std::optional<std::string> AppendToLogFile(const std::filesystem::path& dataDir, const std::string& relativePath,
                                           std::string_view text);

}  // namespace precise

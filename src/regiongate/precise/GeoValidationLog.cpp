/*
 * Formats log lines, echoes them to the debug log and appends finished text to a file. A file name
 * passes through ConfinedPath before anything is opened: first the written path is checked, then
 * the place it really leads to. Nothing is buffered here; the caller keeps its text until
 * AppendToLogFile reports no failure.
 */
#include "regiongate/precise/GeoValidationLog.h"

#include <fmt/format.h>

#include <fstream>
#include <system_error>

#include "engine/platform/Debug.h"

namespace precise {
namespace fs = std::filesystem;
using regiongate::FormatLocalTime;

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Info:
            return "Info";
        case LogType::Warning:
            return "Warning";
        case LogType::Error:
            return "Error";
        case LogType::Success:
            return "Success";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "Info";
}

std::string FormatLogLine(DateTime time, LogType type, std::string_view message) {
    return fmt::format("[{}] [{}] {}\n", FormatLocalTime(time), LogTypeName(type), message);
}

void EchoToDebugLog(LogType type, const std::string& message) {
    const std::string line = "[GeoValidator] " + message;
    switch (type) {
        case LogType::Info:
            return engine::Debug::Log(line);
        case LogType::Warning:
            return engine::Debug::LogWarning(line);
        case LogType::Error:
            return engine::Debug::LogError(line);
        case LogType::Success:
            return engine::Debug::Log("<color=green>" + line + "</color>");
    }
}

namespace {
// Compares whole path components, so "..notes" counts as inside while "../notes" does not. The
// folder itself (".") is refused, as is a path with no relative form, for example on another
// drive.
bool IsInside(const fs::path& path, const fs::path& folder) {
    fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// The file to append to, or the reason the name is refused.
std::optional<fs::path> ConfinedPath(const fs::path& dataDir, const std::string& relativePath, std::string& why) {
    fs::path name(relativePath);
    // Set before the checks, so each refusal below can simply return nothing.
    why = "日志文件必须位于数据文件夹内: " + relativePath;
    if (name.empty() || name.has_root_name() || name.has_root_directory()) return std::nullopt;
    std::error_code ec;
    fs::path folder = fs::weakly_canonical(dataDir, ec);
    if (ec) return std::nullopt;
    // "logs/../a.txt" becomes "a.txt" and passes; "../a.txt" still points outside and is refused.
    fs::path file = (folder / name).lexically_normal();
    if (!IsInside(file, folder)) return std::nullopt;
    // Links could lead out of the folder: the real location of the file must be inside too.
    fs::path real = fs::weakly_canonical(file, ec);
    // The resolved path is handed back, so the file opened is the one that was checked.
    if (ec || !IsInside(real, folder)) return std::nullopt;
    return real;
}
}  // namespace

std::optional<std::string> AppendToLogFile(const fs::path& dataDir, const std::string& relativePath,
                                           std::string_view text) {
    std::string why;
    auto file = ConfinedPath(dataDir, relativePath, why);
    if (!file) return why;
    // Binary mode keeps "\n" as written on every platform. A missing directory is not created;
    // opening fails instead.
    std::ofstream out(*file, std::ios::app | std::ios::binary);
    if (!out) return "无法打开日志文件: " + file->string();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Without the flush a full disk might show only when the stream closes, after the check below.
    out.flush();
    if (!out) return "写入日志文件失败: " + file->string();
    return std::nullopt;
}

}  // namespace precise

#pragma once
// The debug log: information, warning and error lines, to stderr and to any capture.
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
};

struct Debug {
    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);
    static void Write(LogLevel level, const std::string& message);

    // Lines below this level are not printed to stderr (captures still see them).
    static inline LogLevel printLevel = LogLevel::Info;
};

// Collects every log line written while it lives; for tests and tools.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return entries_; }
    // True when some line contains the text (at any level, or at the given one).
    bool Contains(const std::string& text) const;
    bool Contains(LogLevel level, const std::string& text) const;
    int Count(LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    friend struct Debug;
    std::vector<LogEntry> entries_;
};

}  // namespace engine

/*
 * Sends each message, under one mutex, first to the live captures and then to stderr if its level
 * is high enough. Captures enter a shared list of plain pointers when constructed and leave it
 * when destroyed, so a write reaches just those alive.
 */
#include "engine/platform/Debug.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
// The settings store's writer thread logs too.
std::mutex& LogMutex() {
    // Created on first use, so a log call during another file's static initialization finds it
    // ready.
    static std::mutex mutex;
    return mutex;
}
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        default: return "error";
    }
}
}  // namespace

void Debug::Log(const std::string& message) { Write(LogLevel::Info, message); }
void Debug::LogWarning(const std::string& message) { Write(LogLevel::Warning, message); }
void Debug::LogError(const std::string& message) { Write(LogLevel::Error, message); }

void Debug::Write(LogLevel level, const std::string& message) {
    std::lock_guard lock(LogMutex());
    for (LogCapture* c : Captures()) c->entries_.push_back({level, message});
    // Levels compare in declaration order: with Warning as the limit, Info lines stop here.
    if (level < printLevel) return;
    std::fprintf(stderr, "[%s] %s\n", LevelName(level), message.c_str());
}

LogCapture::LogCapture() {
    std::lock_guard lock(LogMutex());
    Captures().push_back(this);
}
LogCapture::~LogCapture() {
    // Waits for a write in progress, so no thread is appending to entries_ while it is destroyed.
    std::lock_guard lock(LogMutex());
    std::erase(Captures(), this);
}

bool LogCapture::Contains(const std::string& text) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.message.find(text) != std::string::npos; });
}
bool LogCapture::Contains(LogLevel level, const std::string& text) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level == level && e.message.find(text) != std::string::npos;
    });
}
int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [&](const LogEntry& e) { return e.level == level; }));
}

}  // namespace engine

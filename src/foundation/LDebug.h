#pragma once
// The framework's own log: every call is dropped.

namespace FrameWork::EditorOnly {

struct LDebug {
    template <class T>
    static void Log(const T&) {}
    template <class T>
    static void LogWarning(const T&) {}
    template <class T>
    static void LogError(const T&) {}
};

}  // namespace FrameWork::EditorOnly

#pragma once
// The application: quit, opening URLs, the writable data folder, the platform kind.
#include <filesystem>
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, Headless };

struct Application {
    // Asks the frame loop to stop after this frame; the runner then runs the quit hooks.
    static void Quit();
    // Quit was asked for, or a quit signal arrived.
    static bool quitRequested();
    static void ResetQuit();

    // From now on SIGTERM, SIGINT and SIGHUP ask for the normal quit (which saves) instead of
    // ending the process, and SIGPIPE is ignored. Install before SDL starts, so SDL leaves
    // them alone.
    static void HandleQuitSignals();
    // The signal that asked to quit, or 0.
    static int quitSignal();

    // Opens an http(s) URL in the system browser. The URL is handed to the opener as one
    // argument, never through a shell; other schemes are refused. False when refused.
    static bool OpenURL(const std::string& url);
    static bool IsOpenableUrl(const std::string& url);

    // The writable data folder: $BLOCKWORLD_DATA_DIR, else $XDG_DATA_HOME/blockworld,
    // else ~/.local/share/blockworld. Created on first use.
    static std::filesystem::path persistentDataPath();
    static void setPersistentDataPath(const std::filesystem::path& path);

    static RuntimePlatform platform();
    static void setPlatform(RuntimePlatform p);
    static inline int targetFrameRate = -1;
};

}  // namespace engine

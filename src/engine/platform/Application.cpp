/*
 * Keeps the process-wide quit state, data folder and platform in variables behind static
 * functions. A quit can come from a call or from a signal; the two are stored apart and joined
 * when asked, so callers need one test. A URL passes a scheme and character check before a
 * separate opener process is started with it.
 */
#include "engine/platform/Application.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>

#include "engine/platform/Debug.h"

extern char** environ;

namespace engine {
namespace {
bool g_quit = false;
// Written by the signal handler, on whatever thread the signal lands.
std::atomic<int> g_quitSignal = 0;
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler may only touch a lock-free atomic");
std::optional<std::filesystem::path> g_dataPath;
RuntimePlatform g_platform = RuntimePlatform::LinuxPlayer;

std::filesystem::path DefaultDataPath() {
    // A variable set to an empty string counts as unset. This one is used as given, while
    // XDG_DATA_HOME=/data gives /data/blockworld.
    if (const char* dir = std::getenv("BLOCKWORLD_DATA_DIR"); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "blockworld";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/blockworld";
    return std::filesystem::temp_directory_path() / "blockworld";
}

void OnQuitSignal(int signal) { g_quitSignal.store(signal); }
}  // namespace

void Application::Quit() { g_quit = true; }
bool Application::quitRequested() { return g_quit || g_quitSignal.load() != 0; }
// Clears only the flag set by Quit(): once a signal has arrived, quitRequested() stays true.
void Application::ResetQuit() { g_quit = false; }

void Application::HandleQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // Lets interrupted system calls resume where the system supports it, rather than fail with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
    // A write to a closed socket (the X server gone) then fails with EPIPE, which the display
    // watch turns into the normal quit, instead of ending the process on the spot.
    std::signal(SIGPIPE, SIG_IGN);
}

int Application::quitSignal() { return g_quitSignal.load(); }

bool Application::IsOpenableUrl(const std::string& url) {
    auto startsWith = [&](const char* p) { return url.rfind(p, 0) == 0; };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    // Unsigned, because UTF-8 bytes above 0x7F would be negative in a signed char and be refused
    // as below 0x20.
    for (unsigned char ch : url)
        if (ch < 0x20 || ch == 0x7F) return false;  // no control characters reach the opener
    return true;
}

bool Application::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Debug::LogWarning("OpenURL refused a URL that is not http or https");
        return false;
    }
    if (std::getenv("BLOCKWORLD_TEST")) {  // tests never start a browser
        Debug::Log("OpenURL: " + url);
        return true;
    }
    pid_t pid;
    std::string opener = "xdg-open";
    char* argv[] = {opener.data(), const_cast<char*>(url.c_str()), nullptr};
    // Success means only that the opener was started, not that a page was opened.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Debug::LogWarning("OpenURL: no xdg-open to open " + url);
        return false;
    }
    return true;
}

std::filesystem::path Application::persistentDataPath() {
    if (!g_dataPath) g_dataPath = DefaultDataPath();
    // With an error code a failed creation does not throw; the path is returned either way.
    std::error_code ec;
    std::filesystem::create_directories(*g_dataPath, ec);
    return *g_dataPath;
}

void Application::setPersistentDataPath(const std::filesystem::path& path) { g_dataPath = path; }

RuntimePlatform Application::platform() { return g_platform; }
void Application::setPlatform(RuntimePlatform p) { g_platform = p; }

}  // namespace engine

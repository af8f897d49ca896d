#include "engine/platform/DisplayWatch.h"

#include <dlfcn.h>

#include <string>

#include <SDL.h>
#include <SDL_syswm.h>  // Xlib's types; its functions come from the copy SDL loaded

#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"

namespace engine {
namespace {
using ErrorHandler = int (*)(Display*, XErrorEvent*);

bool g_lost = false;
::Window g_window = 0;
ErrorHandler g_previous = nullptr;

void MarkLost(const char* why) {
    if (g_lost) return;
    g_lost = true;
    Debug::LogError(std::string("The game window is gone (") + why + "); quitting, saving first");
    Application::Quit();
}

// Xlib's own handler for a broken connection ends the process; this one returns, and then the
// display's exit handler below runs instead of exit(1). Every later call on it fails.
int OnBrokenConnection(Display*) { return 0; }
void OnConnectionLost(Display*, void*) { MarkLost("the connection to its display was lost"); }

int OnError(Display* display, XErrorEvent* e) {
    if ((e->error_code == BadWindow || e->error_code == BadDrawable) && e->resourceid == g_window) {
        MarkLost("another program destroyed it");
        return 0;
    }
    return g_previous ? g_previous(display, e) : 0;
}

template <class F>
F Symbol(void* library, const char* name) {
    return reinterpret_cast<F>(dlsym(library, name));
}
}  // namespace

void WatchDisplay(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);  // only the one already in use
    auto setExitHandler = x11 ? Symbol<void (*)(Display*, XIOErrorExitHandler, void*)>(x11, "XSetIOErrorExitHandler") : nullptr;
    auto setErrorHandler = x11 ? Symbol<ErrorHandler (*)(ErrorHandler)>(x11, "XSetErrorHandler") : nullptr;
    auto setIoHandler = x11 ? Symbol<XIOErrorHandler (*)(XIOErrorHandler)>(x11, "XSetIOErrorHandler") : nullptr;
    if (!setExitHandler || !setErrorHandler || !setIoHandler) {
        Debug::LogWarning("A lost display cannot be watched: this Xlib has no XSetIOErrorExitHandler");
        return;
    }
    g_window = info.info.x11.window;
    setIoHandler(OnBrokenConnection);
    setExitHandler(info.info.x11.display, OnConnectionLost, nullptr);
    if (ErrorHandler previous = setErrorHandler(OnError); previous != OnError) g_previous = previous;
}

bool DisplayLost() { return g_lost; }

}  // namespace engine

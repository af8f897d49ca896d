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
int g_glxRequest = -1;  // the major opcode of GLX's requests on this display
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

// Our window gone from under us shows as a bad window or drawable, in a plain or a GLX request.
bool WindowGone(const XErrorEvent& e) {
    if (e.resourceid != g_window) return false;
    return e.error_code == BadWindow || e.error_code == BadDrawable || e.request_code == g_glxRequest;
}

int OnError(Display* display, XErrorEvent* e) {
    if (g_lost) return 0;  // the quit is under way; what fails now fails for the same reason
    if (WindowGone(*e)) {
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
    auto queryExtension = x11 ? Symbol<Bool (*)(Display*, const char*, int*, int*, int*)>(x11, "XQueryExtension") : nullptr;
    if (!setExitHandler || !setErrorHandler || !setIoHandler || !queryExtension) {
        Debug::LogWarning("A lost display cannot be watched: this Xlib has no XSetIOErrorExitHandler");
        return;
    }
    g_window = info.info.x11.window;
    int firstEvent = 0, firstError = 0;
    if (!queryExtension(info.info.x11.display, "GLX", &g_glxRequest, &firstEvent, &firstError)) g_glxRequest = -1;
    setIoHandler(OnBrokenConnection);
    setExitHandler(info.info.x11.display, OnConnectionLost, nullptr);
    if (ErrorHandler previous = setErrorHandler(OnError); previous != OnError) g_previous = previous;
}

bool DisplayLost() { return g_lost; }

}  // namespace engine

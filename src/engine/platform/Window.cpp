/*
 * Opens an SDL window with an OpenGL context and keeps the state the frame loop asks about: size,
 * full screen, vsync and whether a redraw is due. `Open` starts video, sets the context
 * attributes, creates window and context, and only then registers the event watch; the destructor
 * undoes this in reverse. `OnEvent` raises the redraw flag as events arrive, and
 * `TakeRedrawRequest` reads and clears it. Pixels can be read back from the window's framebuffer
 * and saved as a PNG.
 */
#include "engine/platform/Window.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/platform/Debug.h"
#include "engine/platform/DisplayWatch.h"
#include "engine/platform/Screen.h"
#include "engine/render/Picture.h"

namespace engine {
namespace {

bool WantsGles(GlProfile profile) {
    // The caller's explicit profile wins, then the environment, then the build. A non-empty
    // variable other than `es` selects desktop GL even in a build with BLOCKWORLD_GLES.
    if (profile != GlProfile::Default) return profile == GlProfile::Es30;
    if (const char* env = std::getenv("BLOCKWORLD_GL"); env && *env) return std::strcmp(env, "es") == 0;
#ifdef BLOCKWORLD_GLES
    return true;
#else
    return false;
#endif
}

// The offscreen driver needs no display; an explicit SDL_VIDEODRIVER still wins.
bool InitVideo(bool offscreen) {
    // The driver is chosen when video first starts, so the hint is of no use once the subsystem is
    // running.
    bool pickOffscreen = offscreen && !SDL_WasInit(SDL_INIT_VIDEO) && !std::getenv("SDL_VIDEODRIVER");
    if (pickOffscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // SDL counts these starts, and each success is matched by one SDL_QuitSubSystem in the
    // destructor. When this fails no Window is made, so nothing is given back twice.
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // Clearing the hint keeps a later start of video from being sent offscreen too.
    if (pickOffscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    if (!ok) Debug::LogError(std::string("SDL video could not start: ") + SDL_GetError());
    return ok;
}

void RequestContext(bool gles) {
    // These attributes are global to SDL, so values left by an earlier window are dropped first.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
}

uint32_t WindowFlags(const WindowOptions& o) {
    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    return flags;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    if (!InitVideo(options.offscreen)) return nullptr;
    std::unique_ptr<Window> w(new Window());
    w->gles_ = WantsGles(options.profile);
    // The driver actually running is asked, since SDL_VIDEODRIVER or an earlier start may have
    // overruled `options.offscreen`.
    w->offscreen_ = std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0;
    w->fullScreen_ = options.fullScreen;
    w->openedHidden_ = options.hidden;
    // This must come before SDL_CreateWindow, which already uses the attributes to choose the
    // window's pixel format.
    RequestContext(w->gles_);
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, WindowFlags(options));
    if (!w->window_) {
        Debug::LogError(std::string("The window could not open: ") + SDL_GetError());
        return nullptr;  // the destructor gives the video subsystem back
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        Debug::LogError(std::string("No ") + (w->gles_ ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
                        " context: " + SDL_GetError());
        return nullptr;
    }
    WatchDisplay(w->window_);  // a lost display quits through the normal, saving path
    // SDL keeps this raw pointer, so the object must stay at its address until the destructor
    // removes the watch.
    SDL_AddEventWatch(&Window::OnEvent, w.get());
    w->SetVsync(options.vsync);
    // The drawable size can differ from the requested one: on a screen with a scale of 2, a
    // 1280x720 window may draw at 2560x1440.
    auto size = w->sizeInPixels();
    Screen::width = size.x;
    Screen::height = size.y;
    Screen::fullScreen = options.fullScreen;
    return w;
}

Window::~Window() {
    if (main_ == this) main_ = nullptr;
    // The watch goes first, so that no event reaches a half-destroyed object. After a failed
    // `Open` it was never added, and removing it does nothing.
    SDL_DelEventWatch(&Window::OnEvent, this);
    if (DisplayLost()) return;  // every call would fail, and Xlib would end the process on the first
    // The context is deleted while its window still exists. Either may be null when `Open` stopped
    // early.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::MakeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

void Window::Swap() { SDL_GL_SwapWindow(window_); }

glm::ivec2 Window::sizeInPixels() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void Window::SetSize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
    redrawRequested_ = true;
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void Window::SetFullScreen(bool on) {
    // The desktop variant covers the screen at its current resolution instead of changing the
    // display mode. The recorded state changes only on success, so after a refusal it still tells
    // what is on screen.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Debug::LogWarning(std::string("Full screen refused: ") + SDL_GetError());
        return;
    }
    fullScreen_ = on;
    Screen::fullScreen = on;
    redrawRequested_ = true;
}

bool Window::SetVsync(bool on) {
    // Adaptive sync first, when asked for vsync; plain vsync when the driver lacks it.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return true;
    return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

bool Window::minimized() const {
    return !openedHidden_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

// Called as events are queued, whoever reads the queue later.
int Window::OnEvent(void* window, SDL_Event* event) {
    auto* w = static_cast<Window*>(window);
    // A watch sees the events of the whole program, so other types and other windows are filtered
    // out by id.
    if (event->type != SDL_WINDOWEVENT || event->window.windowID != SDL_GetWindowID(w->window_)) return 0;
    switch (event->window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: w->redrawRequested_ = true; break;
        default: break;
    }
    // SDL ignores what an event watch returns; the event stays queued either way.
    return 0;
}

bool Window::TakeRedrawRequest() { return std::exchange(redrawRequested_, false); }

void Window::WaitForEvent(int ms) { SDL_WaitEventTimeout(nullptr, ms); }

std::string Window::glVersion() const {
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // A null version string must not reach the std::string constructor, so it becomes an empty
    // one.
    return v ? v : "";
}

uint32_t Window::windowId() const { return SDL_GetWindowID(window_); }

std::vector<uint8_t> Window::ReadPixels() const {
    auto size = sizeInPixels();
    // Four bytes per pixel, one for each of R, G, B and A.
    size_t row = static_cast<size_t>(size.x) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(size.y));
    // Framebuffer 0 is the window itself. It stays bound for reading after the call, and the pack
    // alignment below stays at 1.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Rows must be packed without gaps to fit the buffer: at width 3 a row has 12 bytes, which an
    // alignment of 8 would space 16 apart.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    // OpenGL returns the bottom row first, so the rows are mirrored: with a height of 3, row 0 is
    // copied from row 2, row 1 from itself and row 2 from row 0.
    for (int y = 0; y < size.y; ++y)
        std::memcpy(&topDown[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(size.y - 1 - y) * row], row);
    return topDown;
}

bool Window::WritePNG(const std::filesystem::path& path) const {
    auto size = sizeInPixels();
    Picture shot{size.x, size.y, ReadPixels()};
    // A screenshot is opaque whatever alpha the last draws left behind.
    for (size_t i = 3; i < shot.pixels.size(); i += 4) shot.pixels[i] = 255;
    return WritePng(path, shot);
}

}  // namespace engine

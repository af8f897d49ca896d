#pragma once
// The desktop window with its OpenGL (3.3 core or ES 3.0) context, made with SDL2.
// Offscreen windows render through EGL with no display server, for tests and screenshots.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

struct SDL_Window;
union SDL_Event;

namespace engine {

enum class GlProfile {
    Default,  // ES 3.0 when built with BLOCKWORLD_GLES or BLOCKWORLD_GL=es, else 3.3 core
    Core33,
    Es30,
};

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Blockworld";
    bool hidden = false;
    // Uses SDL's offscreen video driver (EGL, no X) unless SDL_VIDEODRIVER says otherwise.
    bool offscreen = false;
    bool fullScreen = false;
    bool resizable = true;
    bool vsync = true;
    GlProfile profile = GlProfile::Default;
};

class Window {
public:
    // Opens the window and makes its context current; nullptr (logged) when that fails.
    static std::unique_ptr<Window> Open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The window the game draws into, or nullptr when headless.
    static Window* main() { return main_; }
    static void setMain(Window* w) { main_ = w; }

    void MakeCurrent();
    void Swap();

    // Drawable size in pixels (differs from the window size on high-density screens).
    glm::ivec2 sizeInPixels() const;
    void SetSize(int width, int height);
    void SetTitle(const std::string& title);
    void SetFullScreen(bool on);
    bool fullScreen() const { return fullScreen_; }
    // False when the driver refuses the swap interval.
    bool SetVsync(bool on);
    bool isGles() const { return gles_; }
    bool isOffscreen() const { return offscreen_; }
    // Minimized or hidden, so nothing drawn would be seen (never for a window opened hidden).
    bool minimized() const;
    // True once after something made the picture on screen stale or lost (the window exposed,
    // shown, restored, resized, refocused, switched to or from full screen), and at first.
    bool TakeRedrawRequest();
    void RequestRedraw() { redrawRequested_ = true; }
    // Blocks until an event arrives or `ms` pass, leaving the event queued.
    static void WaitForEvent(int ms);
    std::string glVersion() const;

    // The current framebuffer as RGBA bytes, rows from the top; call before Swap.
    std::vector<uint8_t> ReadPixels() const;
    // Writes ReadPixels() as a PNG; false (logged) when the file cannot be written.
    bool WritePNG(const std::filesystem::path& path) const;

    SDL_Window* sdlWindow() const { return window_; }
    uint32_t windowId() const;

private:
    Window() = default;
    static int OnEvent(void* window, SDL_Event* event);
    static inline Window* main_ = nullptr;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    bool offscreen_ = false;
    bool fullScreen_ = false;
    bool openedHidden_ = false;
    bool redrawRequested_ = true;
};

}  // namespace engine

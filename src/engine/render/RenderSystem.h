#pragma once
// The frame's 3D drawing: in Render() it gathers the enabled renderers, culls them for each
// enabled camera (in depth order), sorts them and hands each view to the backend. In
// EndFrame(), after the interface has drawn, it writes a requested screenshot and swaps.
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class Camera;
class Renderer;
class Window;

class RenderSystem : public EngineSystem {
public:
    // Without a window the backend is the only output (the null backend when headless).
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend, Window* window = nullptr);
    // The GL backend in the window when there is one, else the null backend.
    static std::shared_ptr<RenderSystem> ForWindow(Window* window);

    void BeginFrame() override;
    void Render() override;
    void EndFrame() override;

    // Writes the frame as a PNG at the end of this frame (the next one when called after
    // the render); needs a window. The outcome is logged and kept in lastScreenshotOk().
    void RequestScreenshot(std::filesystem::path file);
    bool screenshotPending() const { return screenshot_.has_value(); }
    bool lastScreenshotOk() const { return lastScreenshotOk_; }

    // Frames the view of one camera from the given renderers, without drawing it.
    static RenderFrame BuildFrame(Camera& camera, const std::vector<Renderer*>& renderers);

    RenderBackend& backend() { return *backend_; }
    const RenderStats& stats() const { return backend_->stats(); }
    Window* window() const { return window_; }
    static RenderSystem* current();

private:
    std::unique_ptr<RenderBackend> backend_;
    Window* window_;
    std::optional<std::filesystem::path> screenshot_;
    bool lastScreenshotOk_ = false;
};

}  // namespace engine

#pragma once
// The frame's 3D drawing: in Render() it gathers the enabled renderers, culls them for each
// enabled camera (in depth order), sorts them and hands each view to the backend. In
// EndFrame(), after the interface has drawn, it writes a requested screenshot and swaps.
// A window standing still may keep its last picture instead (SetSkipUnchangedFrames).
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

    // When on, a frame that would show what the window already shows is neither drawn nor
    // swapped: its views, the overlay's drawing and the target size equal those of the last
    // drawn frame (of the last two with motion blur, which compares with the frame before). A
    // screenshot request or a window redraw request always draws. Off by default: tests and
    // benchmarks draw every frame.
    void SetSkipUnchangedFrames(bool on);
    bool skipUnchangedFrames() const { return skipUnchanged_; }
    // True when this frame keeps the last picture: nothing is drawn over it, nor swapped.
    bool keptThisFrame() const { return kept_; }
    int64_t skippedFrames() const { return skippedFrames_; }

    // Frames the view of one camera from the given renderers, without drawing it.
    static RenderFrame BuildFrame(Camera& camera, const std::vector<Renderer*>& renderers);

    RenderBackend& backend() { return *backend_; }
    const RenderStats& stats() const { return backend_->stats(); }
    Window* window() const { return window_; }
    static RenderSystem* current();

private:
    bool PictureChanged(glm::ivec2 size, const std::vector<RenderFrame>& views);

    std::unique_ptr<RenderBackend> backend_;
    Window* window_;
    std::optional<std::filesystem::path> screenshot_;
    bool lastScreenshotOk_ = false;
    bool skipUnchanged_ = false;
    bool kept_ = false;
    int64_t skippedFrames_ = 0;
    uint64_t signature_ = 0;  // of the last drawn frame
    int drawsOfSignature_ = 0;
};

}  // namespace engine

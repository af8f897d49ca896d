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
#include "engine/render/ScreenDamage.h"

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
    // With skipping on and a backend that keeps the views' picture, a frame where only a few
    // draws appeared, went or changed (same cameras, sun, sky, fog and shadow casters, no post
    // effects) draws again only the window rectangle they cover, with the draws that reach it:
    // this frame's rectangle, or nothing when it drew in full (or kept the picture).
    const std::optional<PixelBox>& clipThisFrame() const { return clip_; }
    int64_t clippedFrames() const { return clippedFrames_; }
    // The mean share of the window those frames redrew, 0..1.
    double meanClipShare() const { return clippedFrames_ ? clipShares_ / static_cast<double>(clippedFrames_) : 0; }
    // The largest part of the window a clipped frame redraws; beyond it a full redraw costs
    // about the same.
    static constexpr double kMaxDamageShare = 0.25;
    int64_t skippedFrames() const { return skippedFrames_; }

    // Frames the view of one camera from the given renderers, without drawing it.
    static RenderFrame BuildFrame(Camera& camera, const std::vector<Renderer*>& renderers);

    RenderBackend& backend() { return *backend_; }
    const RenderStats& stats() const { return backend_->stats(); }
    Window* window() const { return window_; }
    static RenderSystem* current();

    // A view as the skip and damage tests see it.
    struct SignedView {
        uint64_t scene = 0;  // all but the opaque and blended draws
        glm::mat4 viewProj{1};
        PixelBox rect;
        std::vector<SignedDraw> draws;  // opaque then blended, in drawing order
        bool effects = false;
    };

private:
    bool PictureChanged(glm::ivec2 size, const std::vector<SignedView>& views, bool forced, int settle);
    // The rectangle to redraw over the kept picture, or nothing for a full redraw.
    std::optional<PixelBox> Damage(glm::ivec2 size, const std::vector<SignedView>& views) const;
    void Draw(glm::ivec2 size, const std::vector<RenderFrame>& views, bool keep = false);

    std::unique_ptr<RenderBackend> backend_;
    Window* window_;
    std::optional<std::filesystem::path> screenshot_;
    bool lastScreenshotOk_ = false;
    bool skipUnchanged_ = false;
    bool kept_ = false;
    int64_t skippedFrames_ = 0, clippedFrames_ = 0;
    double clipShares_ = 0;
    uint64_t signature_ = 0;  // of the last drawn frame
    int drawsOfSignature_ = 0;
    std::optional<PixelBox> clip_;
    bool keptPicture_ = false;  // the backend holds the views of keptViews_ at keptSize_
    glm::ivec2 keptSize_{0};
    std::vector<SignedView> keptViews_;
};

}  // namespace engine

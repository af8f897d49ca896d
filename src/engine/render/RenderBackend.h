#pragma once
// What draws the frames the render system prepares: the GL backend in a window, or the
// null backend that only counts (headless runs, benchmarks).
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "engine/render/RenderFrame.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ScreenDamage.h"

namespace engine {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Starts a frame of the given target size; the frame's statistics start from zero.
    virtual void BeginFrame(glm::ivec2 targetSize);
    // Draws one camera's view.
    virtual void DrawView(const RenderFrame& frame) = 0;
    // After the last view: leaves the window's framebuffer bound for the interface.
    virtual void EndFrame() {}
    virtual bool drawsPixels() const { return false; }
    // Whether the backend can keep the views' picture between frames (BeginFrameInKeptPicture).
    virtual bool keepsPicture() const { return false; }
    // Starts a frame as BeginFrame does, whose views (none with post effects) draw into the kept
    // picture, which EndFrame copies to the target. With a clip only the pixels inside it are
    // cleared and drawn again; the rest stay as the last frame left them.
    virtual void BeginFrameInKeptPicture(glm::ivec2 targetSize, std::optional<PixelBox> /*clip*/) { BeginFrame(targetSize); }

    const RenderStats& stats() const { return stats_; }
    // Totals since the backend was made, this frame included.
    RenderStats totals() const;

protected:
    RenderStats stats_;

private:
    RenderStats past_;
};

inline void RenderBackend::BeginFrame(glm::ivec2) {
    past_ += stats_;
    stats_.Reset();
}

inline RenderStats RenderBackend::totals() const {
    RenderStats t = past_;
    t += stats_;
    return t;
}

}  // namespace engine

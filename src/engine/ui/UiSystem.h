#pragma once
// The UI's part of the frame: after the input state advanced, lay out the canvases and send
// pointer events; after the 3D view, draw every canvas (with GL when a context is current,
// else only counting what would be drawn). When the render system skips unchanged frames it
// has the batch built first, and a frame that keeps the last picture draws no interface.
#include <cstdint>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/render/FrameOverlay.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiBatch.h"

namespace engine::ui {

class UiGlRenderer;

struct UiFrameStats {
    int graphics = 0;   // graphics that produced triangles
    int vertices = 0;
    int drawCalls = 0;  // one per run of graphics sharing a texture
    int textureUploads = 0;
    bool gl = false;    // drawn with GL (false: null backend)
};

class UiSystem : public EngineSystem, public FrameOverlay {
public:
    UiSystem();
    ~UiSystem() override;

    void BeginFrame() override;
    void Render() override;
    void PrepareOverlay(FrameSignature& signature) override;

    EventSystem& eventSystem() { return events_; }
    const UiFrameStats& lastFrame() const { return stats_; }
    // The geometry of the last frame (for tests and tools).
    const UiBatch& batch() const { return batch_; }
    UiBatch& batch() { return batch_; }
    // Builds the frame's geometry without drawing it.
    void BuildFrame();

private:
    // The world-space graphics, then the overlays.
    void Build();
    EventSystem events_;
    UiBatch batch_;
    bool prepared_ = false;  // this frame's batch is built already
    UiFrameStats stats_;
    void ReleaseGl();
    std::unique_ptr<UiGlRenderer> gl_;
    uint32_t glWindow_ = 0;  // the window whose context gl_ was made in
};

}  // namespace engine::ui

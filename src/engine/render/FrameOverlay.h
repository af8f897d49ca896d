#pragma once
// A system that draws over the 3D view in its own Render (the interface). When the render
// system skips unchanged frames, it has the overlay prepare its drawing first, so that the
// decision covers everything the frame would show.
#include "engine/render/FrameSignature.h"

namespace engine {

class FrameOverlay {
public:
    virtual ~FrameOverlay() = default;
    // Builds this frame's drawing and adds all of it that reaches the screen to `signature`.
    virtual void PrepareOverlay(FrameSignature& signature) = 0;
};

}  // namespace engine

#pragma once
// Bloom, motion blur and ambient occlusion: the view is drawn into an offscreen colour and
// depth target, then composited into the window with the enabled effects. Bloom, occlusion
// and the motion blur's strides are worked out at a quarter of the view's size; motion blur
// only while the camera moves.
// Few passes: on a software rasteriser each one waits for the one before it to finish.
#include <map>
#include <memory>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "engine/render/RenderFrame.h"
#include "engine/render/RenderStats.h"
#include "engine/render/gl/GlProgram.h"

namespace engine {

class GlPostEffects {
public:
    GlPostEffects();
    ~GlPostEffects();
    GlPostEffects(const GlPostEffects&) = delete;
    GlPostEffects& operator=(const GlPostEffects&) = delete;

    // False when the targets or programs cannot be made (the view is then drawn plainly).
    bool Ready() const { return ready_; }
    // Binds the scene target of the given size (made or resized as needed).
    void BeginScene(glm::ivec2 size);
    // Composites into framebuffer 0 at the view's pixel rectangle.
    void Finish(const RenderFrame& frame, RenderStats& stats);

private:
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        glm::ivec2 size{0};
    };
    static void MakeTarget(Target& t, glm::ivec2 size, bool withDepth);
    static void FreeTarget(Target& t);
    void Bloom(const RenderFrame& frame, RenderStats& stats);
    void Occlusion(const RenderFrame& frame, RenderStats& stats);
    // The smear's stride per pixel, from this frame's depth and the view's change since the
    // last frame (`reproject`: this frame's clip space to the last one's).
    void Motion(const RenderFrame& frame, const glm::mat4& reproject, RenderStats& stats);
    void Composite(const RenderFrame& frame, bool motionBlur, RenderStats& stats);
    // The composite with just these effects compiled in (made on first use).
    GlProgram* CompositeFor(bool bloom, bool occlusion, bool motionBlur);

    glm::ivec2 QuarterSize() const;
    glm::vec2 BlurLimit() const;

    // A quarter of the view's size: effects_ the bloom in colour and the occlusion in alpha,
    // motion_ the motion blur's stride.
    Target scene_, bloomAcross_, effects_, motion_;
    GLuint emptyVao_ = 0;
    std::unique_ptr<GlProgram> bloom_, occlusion_, motionBlur_;
    std::map<int, std::unique_ptr<GlProgram>> composites_;  // by the effects they apply
    bool ready_ = false;
    std::map<int, glm::mat4> previousViewProj_;  // per camera, for motion blur
};

}  // namespace engine

/*
 * Runs the effects that turn an offscreen picture of the view into the one shown in the window.
 * BeginScene comes first: it sizes and binds scene_, into which the caller then draws. Finish
 * reads that colour and depth, fills the quarter-size targets with the passes the frame asks for,
 * and composites the result into framebuffer 0. The passes take their sizes from scene_, and bloom
 * and occlusion share effects_, so their order matters. Finish also stores each camera's
 * view-projection matrix, from which the next frame's motion blur is worked out.
 */
#include "engine/render/gl/GlPostEffects.h"

#include <algorithm>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/gl/GlShaderSources.h"

namespace engine {

GlPostEffects::GlPostEffects() {
    // The full-screen triangle takes its corners from gl_VertexID and has no attributes, but a
    // core profile still needs some vertex array bound to draw.
    glGenVertexArrays(1, &emptyVao_);
    bloom_ = GlProgram::Build("bloom", glsl::kFullScreenVertex, glsl::kBloomFragment);
    occlusion_ = GlProgram::Build("occlusion", glsl::kFullScreenVertex, glsl::kOcclusionFragment);
    motionBlur_ = GlProgram::Build("motion blur", glsl::kFullScreenVertex, glsl::kMotionFragment);
    // The variant with every effect stands for all of them: if it builds, so do the others.
    ready_ = bloom_ && occlusion_ && motionBlur_ && CompositeFor(true, true, true);
}

GlPostEffects::~GlPostEffects() {
    FreeTarget(scene_);
    FreeTarget(bloomAcross_);
    FreeTarget(effects_);
    FreeTarget(motion_);
    glDeleteVertexArrays(1, &emptyVao_);
}

// Deleting the name 0 is ignored by GL, so this also works on a target that was not made yet. The
// reset clears the size too, which makes the next MakeTarget build it anew.
void GlPostEffects::FreeTarget(Target& t) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteTextures(1, &t.depth);
    t = {};
}

void GlPostEffects::MakeTarget(Target& t, glm::ivec2 size, bool withDepth) {
    // The depth flag is not compared, so a target must be asked for with the same flag each time,
    // as scene_ is with depth and the rest are without. On this early return nothing gets bound,
    // so callers bind the framebuffer themselves.
    if (t.fbo && t.size == size) return;
    FreeTarget(t);
    t.size = size;
    glGenFramebuffers(1, &t.fbo);
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Linear filtering is relied on by the blur, whose taps fall between texels, and by the
    // composite, which enlarges the quarter-size targets.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Blur taps past the border repeat the edge texel instead of bringing in the opposite side of
    // the picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (withDepth) {
        glGenTextures(1, &t.depth);
        glBindTexture(GL_TEXTURE_2D, t.depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size.x, size.y, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        // Depth is read with texelFetch, one exact texel at a time; averaging across an edge would
        // give a depth that belongs to no surface.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
    }
}

void GlPostEffects::BeginScene(glm::ivec2 size) {
    // At least one texel each way, so a view of zero size still gets a valid target and later
    // divisions by its size hold.
    MakeTarget(scene_, glm::max(size, glm::ivec2(1)), true);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    glViewport(0, 0, scene_.size.x, scene_.size.y);
}

namespace {
// Bloom radius in the quarter-size target's texels.
float BloomRadius(const RenderFrame& frame) { return std::max(frame.effects.bloomRadius, 0.0f) / 4.0f; }
}  // namespace

glm::ivec2 GlPostEffects::QuarterSize() const { return glm::max(scene_.size / 4, glm::ivec2(1)); }

// Blurs scene_ into bloomAcross_ and that into effects_, which Finish must have made already. A
// bloomRadius of 8 gives r = 2, which on a target 320 wide is a step of 2 / 320 = 0.00625 in
// texture coordinates.
void GlPostEffects::Bloom(const RenderFrame& frame, RenderStats& stats) {
    const glm::ivec2 quarter = QuarterSize();
    MakeTarget(bloomAcross_, quarter, false);
    glViewport(0, 0, quarter.x, quarter.y);
    glActiveTexture(GL_TEXTURE0);
    bloom_->Use();
    bloom_->Set("uSource", 0);
    bloom_->Set("uThreshold", frame.effects.bloomThreshold);
    const float r = BloomRadius(frame);
    // The bright part blurred across, then that blurred down.
    glBindFramebuffer(GL_FRAMEBUFFER, bloomAcross_.fbo);
    bloom_->Set("uBright", 1);
    bloom_->Set("uStep", glm::vec2(r / static_cast<float>(quarter.x), 0));
    glBindTexture(GL_TEXTURE_2D, scene_.color);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindFramebuffer(GL_FRAMEBUFFER, effects_.fbo);
    bloom_->Set("uBright", 0);
    bloom_->Set("uStep", glm::vec2(0, r / static_cast<float>(quarter.y)));
    glBindTexture(GL_TEXTURE_2D, bloomAcross_.color);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats.postPasses += 2;
}

void GlPostEffects::Occlusion(const RenderFrame& frame, RenderStats& stats) {
    const auto& cam = frame.camera;
    const glm::ivec2 quarter = QuarterSize();
    glBindFramebuffer(GL_FRAMEBUFFER, effects_.fbo);
    glViewport(0, 0, quarter.x, quarter.y);
    // Into the alpha beside the bloom: the same target, so no wait between the two passes,
    // and the composite reads both with one filtered tap.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    occlusion_->Use();
    occlusion_->Set("uDepth", 0);
    occlusion_->Set("uAOIntensity", frame.effects.aoIntensity);
    occlusion_->Set("uAORadius", frame.effects.aoRadius);
    occlusion_->Set("uSize", scene_.size);
    occlusion_->Set("uScale", glm::vec2(scene_.size) / glm::vec2(quarter));
    // glm indexes by column and then row, so inv[3][0] is the offset added to x and inv[2][3] is
    // what clip depth adds to w. These eight terms are what ViewPosition in the shader uses.
    const glm::mat4 inv = glm::inverse(cam.projection);
    occlusion_->Set("uUnprojectXY", glm::vec4(inv[0][0], inv[1][1], inv[3][0], inv[3][1]));
    occlusion_->Set("uUnprojectZW", glm::vec4(inv[2][2], inv[3][2], inv[2][3], inv[3][3]));
    // Height in pixels of one world unit at distance 1. With a 60 degree vertical field of view
    // and 720 rows it is 1.732 * 0.5 * 720, about 624.
    occlusion_->Set("uProjScale", cam.projection[1][1] * 0.5f * static_cast<float>(scene_.size.y));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_.depth);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // The mask is context state: left as it was, the composite would write nothing but alpha.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    stats.postPasses += 1;
}

GlProgram* GlPostEffects::CompositeFor(bool bloom, bool occlusion, bool motionBlur) {
    // One bit per effect, so bloom with motion blur is 1 | 4 = 5.
    const int key = (bloom ? 1 : 0) | (occlusion ? 2 : 0) | (motionBlur ? 4 : 0);
    // A new key starts out holding null, which is how a variant that was tried and failed is
    // remembered.
    auto [it, made] = composites_.try_emplace(key);
    if (!made) return it->second.get();
    std::string defines;
    if (bloom) defines += "#define BLOOM\n";
    if (occlusion) defines += "#define AMBIENT_OCCLUSION\n";
    if (motionBlur) defines += "#define MOTION_BLUR\n";
    it->second = GlProgram::Build("composite", glsl::kFullScreenVertex, glsl::kCompositeFragment, defines);
    return it->second.get();  // a failed build stays null and is not retried
}

void GlPostEffects::Motion(const RenderFrame& frame, const glm::mat4& reproject, RenderStats& stats) {
    const glm::ivec2 quarter = QuarterSize();
    MakeTarget(motion_, quarter, false);
    glBindFramebuffer(GL_FRAMEBUFFER, motion_.fbo);
    glViewport(0, 0, quarter.x, quarter.y);
    motionBlur_->Use();
    motionBlur_->Set("uDepth", 0);
    motionBlur_->Set("uSize", scene_.size);
    motionBlur_->Set("uScale", glm::vec2(scene_.size) / glm::vec2(quarter));
    // Texel and depth (0..1) to clip space, through `reproject` to the last frame's clip space,
    // then to the last frame's texels (still to be divided by w).
    const glm::vec2 size(scene_.size);
    // Read from right to left: scale, then shift. In a view 1280 wide, x = 640 becomes 1 and then
    // 0, the middle of clip space.
    const glm::mat4 fromTexel = glm::translate(glm::mat4(1), glm::vec3(-1)) *
                                glm::scale(glm::mat4(1), glm::vec3(2.0f / size.x, 2.0f / size.y, 2.0f));
    // The shift adds w rather than 1 to x and y, because the matrix meets them before the
    // division. After it they are (x / w + 1) * size / 2.
    const glm::mat4 toTexel = glm::scale(glm::mat4(1), glm::vec3(size * 0.5f, 1)) *
                              glm::translate(glm::mat4(1), glm::vec3(1, 1, 0));
    motionBlur_->Set("uReproject", toTexel * reproject * fromTexel);
    // The smear has three taps besides the pixel itself, so each stride is a third of the motion.
    // With an amount of 1, a motion of 30 texels puts them 10, 20 and 30 texels away.
    motionBlur_->Set("uBlurStride", glm::vec3(frame.effects.motionBlurAmount / 3.0f, BlurLimit()));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_.depth);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats.postPasses += 1;
}

// The largest stride between the smear's taps, across and down: the whole smear stays within
// 5% of the view.
glm::vec2 GlPostEffects::BlurLimit() const { return glm::vec2(scene_.size) * (0.05f / 3.0f); }

void GlPostEffects::Composite(const RenderFrame& frame, bool motionBlur, RenderStats& stats) {
    const auto& cam = frame.camera;
    const auto& fx = frame.effects;
    GlProgram* composite = CompositeFor(fx.bloom, fx.ambientOcclusion, motionBlur);
    // Without the program nothing is drawn and the window keeps what it had.
    if (!composite) return;

    const glm::ivec2 origin(static_cast<int>(cam.pixelRect.x), static_cast<int>(cam.pixelRect.y));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The viewport is the size of scene_, so one window pixel matches one scene texel once the
    // shader has taken off uOrigin.
    glViewport(origin.x, origin.y, scene_.size.x, scene_.size.y);
    composite->Use();
    composite->Set("uScene", 0);
    composite->Set("uMotion", 1);
    composite->Set("uEffects", 2);
    composite->Set("uOrigin", origin);
    composite->Set("uBloomIntensity", fx.bloomIntensity);
    composite->Set("uBlurLimit", BlurLimit());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_.color);
    glActiveTexture(GL_TEXTURE1);
    // May be an old picture or none when motion blur is off; the variant chosen then does not
    // sample it.
    glBindTexture(GL_TEXTURE_2D, motion_.color);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, effects_.color);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // MakeTarget binds textures on whichever unit is active, so unit 0 is made current again.
    glActiveTexture(GL_TEXTURE0);
    stats.postPasses += 1;
}

void GlPostEffects::Finish(const RenderFrame& frame, RenderStats& stats) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    const auto& cam = frame.camera;
    const glm::mat4 viewProj = cam.projection * cam.view;
    auto last = previousViewProj_.find(cam.cameraId);
    // A camera seen for the first time is compared with itself and so gets no blur. The old matrix
    // is copied out before the next line replaces it, and that happens even with motion blur off,
    // so switching it on does not smear from a long-gone view.
    const glm::mat4 lastViewProj = last == previousViewProj_.end() ? viewProj : last->second;
    previousViewProj_[cam.cameraId] = viewProj;
    // A camera that stands still smears nothing: its taps would all read the same texel.
    const bool motionBlur = frame.effects.motionBlur && lastViewProj != viewProj;

    if (frame.effects.bloom || frame.effects.ambientOcclusion) MakeTarget(effects_, QuarterSize(), false);
    // Bloom must run before occlusion: it writes all four channels with an alpha of 1, which would
    // wipe out the occlusion stored there.
    if (frame.effects.bloom) Bloom(frame, stats);
    if (frame.effects.ambientOcclusion) Occlusion(frame, stats);
    if (motionBlur) Motion(frame, lastViewProj * glm::inverse(viewProj), stats);
    Composite(frame, motionBlur, stats);
    // Clearing depth obeys this mask, so it must be on again before the next scene is cleared. The
    // depth test, blending and culling stay off for the code that follows.
    glDepthMask(GL_TRUE);
}

}  // namespace engine

/*
 * Keeps a depth texture together with the light matrix it was drawn with. Fit chooses the box and
 * records the size wanted, NeedsCasters compares both with what the texture holds, and
 * BeginCasterPass resizes if needed, notes the new contents and leaves the target bound and
 * cleared for drawing. Fit has to run first, because the other two read the box and size it
 * leaves.
 */
#include "engine/render/gl/GlShadowMap.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

GlShadowMap::GlShadowMap() {
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &depth_);
    // Until shadows are asked for, a one-texel map that reads as fully lit.
    Allocate(1);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GlShadowMap::~GlShadowMap() {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &depth_);
}

void GlShadowMap::Allocate(int size) {
    size_ = size;
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, linear filtering blends the results of the depth tests, not the depths,
    // which gives the graded edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

glm::mat4 GlShadowMap::Fit(const glm::vec3& center, const glm::vec3& lightDirection, int size) {
    glm::vec3 dir = glm::length(lightDirection) > 1e-6f ? glm::normalize(lightDirection) : glm::vec3(0, -1, 0);
    // Returning the very same matrix matters: NeedsCasters compares it exactly, so even a tiny
    // change would force a redraw.
    if (fitted_ && dir == direction_ && size == fittedSize_ && glm::distance(center, boxCenter_) < kRefitDistance)
        return viewProj_;
    fitted_ = true;
    direction_ = dir;
    boxCenter_ = center;
    fittedSize_ = size;
    // An up vector parallel to the light would make lookAt degenerate, so near-vertical light
    // takes z instead.
    glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const float depthRange = 160;
    glm::mat4 view = glm::lookAt(glm::vec3(0), dir, up);
    // Snap the centre to the texel grid in light space.
    glm::vec3 c = glm::vec3(view * glm::vec4(center, 1));
    // With size 1024 a texel is 96 / 1024 = 0.09375 units, so c.x = 1.0 snaps down to 10 texels,
    // 0.9375.
    float texel = 2 * kHalfExtent / static_cast<float>(size);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // The view looks down -z, so the centre lies at distance -c.z, with 80 units kept on either
    // side.
    glm::mat4 proj = glm::ortho(c.x - kHalfExtent, c.x + kHalfExtent, c.y - kHalfExtent, c.y + kHalfExtent,
                                -c.z - depthRange * 0.5f, -c.z + depthRange * 0.5f);
    viewProj_ = proj * view;
    return viewProj_;
}

bool GlShadowMap::NeedsCasters(uint64_t casters) const {
    return size_ != fittedSize_ || casters != drawnCasters_ || viewProj_ != drawnViewProj_;
}

void GlShadowMap::BeginCasterPass(uint64_t casters) {
    if (size_ != fittedSize_) Allocate(fittedSize_);
    drawnCasters_ = casters;
    drawnViewProj_ = viewProj_;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    // Scissor and depth mask also limit glClear; left over from earlier drawing, they could leave
    // stale depths in the map.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
}

glm::mat4 GlShadowMap::samplingMatrix() const {
    // Scales before it translates: -1 becomes -0.5, then 0, and 1 ends at 1. Depth is mapped too,
    // to match the stored values.
    glm::mat4 bias = glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
    return bias * viewProj_;
}

}  // namespace engine

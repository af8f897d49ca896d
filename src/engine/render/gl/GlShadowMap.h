#pragma once
// The sun's depth map: an orthographic view along the light, fitted around the camera and
// snapped to whole texels so that shadow edges do not crawl as the camera moves.
#include <epoxy/gl.h>
#include <glm/glm.hpp>

namespace engine {

class GlShadowMap {
public:
    static constexpr int kSize = 1024;
    static constexpr float kHalfExtent = 48;  // world units around the camera

    GlShadowMap();
    ~GlShadowMap();
    GlShadowMap(const GlShadowMap&) = delete;
    GlShadowMap& operator=(const GlShadowMap&) = delete;

    // Fits the light box around `center`; returns the light's view-projection.
    glm::mat4 Fit(const glm::vec3& center, const glm::vec3& lightDirection);
    // Binds the depth target (allocated on first use) and clears it.
    void BeginCasterPass();
    // Light view-projection followed by the mapping into 0..1 texture space.
    glm::mat4 samplingMatrix() const;
    const glm::mat4& lightViewProj() const { return viewProj_; }
    GLuint depthTexture() const { return depth_; }
    float texelSize() const { return 1.0f / static_cast<float>(size_); }

private:
    void Allocate(int size);
    GLuint fbo_ = 0, depth_ = 0;
    int size_ = 0;
    glm::mat4 viewProj_{1};
};

}  // namespace engine

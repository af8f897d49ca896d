#pragma once
// The sun's depth map: an orthographic view along the light, fitted around the camera and
// snapped to whole texels so that shadow edges do not crawl as the camera moves. The box
// stays put until the camera strays from its centre, and the map is drawn again only when
// the box or its casters changed: a still or slowly walking view reuses it.
#include <cstdint>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "engine/render/Light.h"

namespace engine {

class GlShadowMap {
public:
    static constexpr float kHalfExtent = 48;  // world units around the camera
    static constexpr float kRefitDistance = 8;  // how far the camera may stray from the box's centre
    // Texels along a side of the map. Every lookup is one filtered tap, which grades an edge
    // over one texel: soft shadows take theirs in a map of half the resolution, as wide a
    // penumbra as four taps spread over the finer map give, for a quarter of the lookups.
    static int SizeFor(LightShadows shadows) { return shadows == LightShadows::Soft ? 512 : 1024; }

    GlShadowMap();
    ~GlShadowMap();
    GlShadowMap(const GlShadowMap&) = delete;
    GlShadowMap& operator=(const GlShadowMap&) = delete;

    // Fits the light box around `center`, for a map of `size` texels, unless the current box
    // still serves; returns the light's view-projection.
    glm::mat4 Fit(const glm::vec3& center, const glm::vec3& lightDirection, int size);
    // Whether the map must be drawn again for casters of this fingerprint (a hash of what
    // they are and where), given the box of the last Fit.
    bool NeedsCasters(uint64_t casters) const;
    // Binds the depth target (allocated on first use) and clears it; the map then holds the
    // casters of this fingerprint.
    void BeginCasterPass(uint64_t casters);
    // Light view-projection followed by the mapping into 0..1 texture space.
    glm::mat4 samplingMatrix() const;
    const glm::mat4& lightViewProj() const { return viewProj_; }
    GLuint depthTexture() const { return depth_; }

private:
    void Allocate(int size);
    GLuint fbo_ = 0, depth_ = 0;
    int size_ = 0, fittedSize_ = 0;  // of the texture; of the fitted box's texel grid
    glm::mat4 viewProj_{1};
    glm::vec3 direction_{0}, boxCenter_{0};  // of the fitted box
    bool fitted_ = false;
    glm::mat4 drawnViewProj_{0};  // the box and casters the map holds
    uint64_t drawnCasters_ = 0;
};

}  // namespace engine

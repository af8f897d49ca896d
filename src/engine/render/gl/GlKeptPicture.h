#pragma once
// The views' picture kept between frames in a colour and depth target of the window's size:
// the window's own back buffer is undefined after a swap, so a frame that redraws only part
// of the view draws into this, and every frame copies it to the window before the interface.
#include <epoxy/gl.h>
#include <glm/glm.hpp>

namespace engine {

class GlKeptPicture {
public:
    GlKeptPicture() = default;
    ~GlKeptPicture();
    GlKeptPicture(const GlKeptPicture&) = delete;
    GlKeptPicture& operator=(const GlKeptPicture&) = delete;

    // Binds the target, made or resized to `size` (a resize loses the picture).
    void Bind(glm::ivec2 size);
    GLuint framebuffer() const { return fbo_; }
    // Copies the colour to the window's framebuffer, which it leaves bound.
    void CopyToWindow() const;

private:
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    glm::ivec2 size_{0};
};

}  // namespace engine

#pragma once
// Draws a UiBatch with OpenGL 3.3 core or OpenGL ES 3.0 (the same shader body for both):
// one vertex and index upload per frame, one draw per texture run, textures uploaded again
// only when their version changes.
#include <memory>
#include <utility>

#include <glm/glm.hpp>

#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlTextureCache.h"
#include "engine/ui/UiBatch.h"

namespace engine::ui {

class UiGlRenderer {
public:
    // Needs a current context; nullptr (logged) when the shaders do not build.
    static std::unique_ptr<UiGlRenderer> Create();
    ~UiGlRenderer();
    UiGlRenderer(const UiGlRenderer&) = delete;
    UiGlRenderer& operator=(const UiGlRenderer&) = delete;

    // Draws over the current framebuffer; returns the number of textures uploaded.
    int Draw(const UiBatch& batch, glm::ivec2 viewport);
    // Forgets the GL names without deleting them (their context is gone or not current).
    void Abandon();

private:
    explicit UiGlRenderer(std::unique_ptr<GlProgram> program) : program_(std::move(program)) {}

    std::unique_ptr<GlProgram> program_;
    unsigned int vao_ = 0, vbo_ = 0, ibo_ = 0;
    GlTextureCache textures_;
};

}  // namespace engine::ui

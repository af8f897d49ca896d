#pragma once
// Draws a UiBatch with OpenGL 3.3 core or OpenGL ES 3.0 (the same shader body for both):
// one vertex and index upload per frame, one draw per texture run, textures uploaded again
// only when their version changes.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include <glm/glm.hpp>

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
    struct TextureEntry {
        std::weak_ptr<const Object> alive;
        unsigned int name = 0;
        uint64_t version = 0;
    };
    UiGlRenderer() = default;
    unsigned int Bind(const Texture2D& texture, int& uploads);
    void PruneTextures();

    unsigned int program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    int screenUniform_ = -1;
    std::unordered_map<const Texture2D*, TextureEntry> textures_;
};

}  // namespace engine::ui

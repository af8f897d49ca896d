/*
 * Draws a UiBatch with one program, one vertex array and two buffers. Create makes them and
 * records the vertex format in the array; Draw then refills both buffers and issues one indexed
 * draw per command, in the batch's order, so later commands cover earlier ones. SavedState
 * brackets the drawing, reading the GL state in its constructor and restoring it in its
 * destructor. All of it needs a current GL context, except that after Abandon the destructor has
 * no buffers or array left to delete.
 */
#include "engine/ui/UiGlRenderer.h"

#include <cstdint>
#include <utility>

#include <epoxy/gl.h>

namespace engine::ui {
namespace {

// Maps pixels to clip space with the origin at the bottom left: on an 800 x 600 screen, (200, 450)
// becomes (-0.5, 0.5).
constexpr const char* kVertexBody = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragmentBody = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// The GL state the UI changes, put back afterwards for the 3D renderer.
struct SavedState {
    GLboolean blend, depth, cull, scissor;
    // texture is the binding of unit 0, not of the unit that was active. The index buffer needs no
    // field, as its binding belongs to the vertex array.
    GLint program, vao, texture, activeTexture, arrayBuffer, blendSrcRgb, blendDstRgb, blendSrcA, blendDstA;
    GLint viewport[4];

    SavedState() {
        blend = glIsEnabled(GL_BLEND);
        depth = glIsEnabled(GL_DEPTH_TEST);
        cull = glIsEnabled(GL_CULL_FACE);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        // The UI samples from unit 0, so that unit's binding is the one to save; the active unit
        // has to be read before this switch.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcA);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstA);
        glGetIntegerv(GL_VIEWPORT, viewport);
    }
    ~SavedState() {
        auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
        set(GL_BLEND, blend);
        set(GL_DEPTH_TEST, depth);
        set(GL_CULL_FACE, cull);
        set(GL_SCISSOR_TEST, scissor);
        glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                            static_cast<GLenum>(blendSrcA), static_cast<GLenum>(blendDstA));
        glUseProgram(static_cast<GLuint>(program));
        glBindVertexArray(static_cast<GLuint>(vao));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        // Goes back to unit 0, so it has to come before the saved unit is made active again.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
};

}  // namespace

std::unique_ptr<UiGlRenderer> UiGlRenderer::Create() {
    auto program = GlProgram::Build("UI", kVertexBody, kFragmentBody);
    if (!program) return nullptr;
    std::unique_ptr<UiGlRenderer> r(new UiGlRenderer(std::move(program)));
    GLint saved = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &saved);
    glGenVertexArrays(1, &r->vao_);
    glGenBuffers(1, &r->vbo_);
    glGenBuffers(1, &r->ibo_);
    glBindVertexArray(r->vao_);
    glBindBuffer(GL_ARRAY_BUFFER, r->vbo_);
    // Recorded in the bound vertex array, so Draw gets this buffer by binding vao_ alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r->ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    // Each attribute also records the buffer bound to GL_ARRAY_BUFFER now, so vbo_ must be bound
    // first.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    // Four bytes, normalised: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(static_cast<GLuint>(saved));
    r->program_->Use();
    r->program_->Set("uTexture", 0);
    glUseProgram(0);
    return r;
}

UiGlRenderer::~UiGlRenderer() {
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Zeroes the names without deleting the objects, which makes the destructor skip them. The
// renderer cannot draw afterwards.
void UiGlRenderer::Abandon() {
    textures_.Abandon();
    program_->Abandon();
    vao_ = vbo_ = ibo_ = 0;
}

int UiGlRenderer::Draw(const UiBatch& batch, glm::ivec2 viewport) {
    // Comes before the early return, so it also runs in frames with nothing to draw.
    textures_.Collect();
    if (batch.commands().empty() || viewport.x <= 0 || viewport.y <= 0) return 0;
    SavedState saved;
    glViewport(0, 0, viewport.x, viewport.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 leaves 0.5 + 0.5 *
    // 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_->Use();
    program_->Set("uScreen", glm::vec2(viewport));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Respecifying the whole buffer lets the driver hand out new storage instead of waiting for
    // draws that still read the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices().size() * sizeof(UiVertex)),
                 batch.vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.indices().size() * sizeof(uint32_t)),
                 batch.indices().data(), GL_STREAM_DRAW);
    RenderStats stats;
    for (const UiDrawCommand& cmd : batch.commands()) {
        // White leaves the vertex colour unchanged, so a graphic without a texture is drawn in its
        // plain colour.
        textures_.Bind(cmd.texture ? *cmd.texture : *Texture2D::whiteTexture(), &stats);
        // The offset is in bytes: firstIndex 6 starts at byte 24. The indices already count from
        // the start of the whole vertex buffer, so no base vertex is needed.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.firstIndex) * sizeof(uint32_t)));
    }
    return stats.textureUploads;
}

}  // namespace engine::ui

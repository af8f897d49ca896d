/*
 * Turns a sprite into draw items. The quad mesh is kept between frames and rebuilt when the
 * sprite, its rectangle, pivot, scale or flips differ from those last built. Collect places it by
 * the object's matrix or a camera-facing one, then gives the new items the sprite's texture and
 * tint, so a colour change leaves the mesh alone.
 */
#include "engine/render/SpriteRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace engine {

SpriteRenderer::Shape SpriteRenderer::CurrentShape() const {
    if (!sprite) return {};
    return {sprite.get(), sprite->rect, sprite->uvRect(), sprite->pivot, sprite->pixelsPerUnit, flipX, flipY};
}

// Needs a sprite to be set; Collect checks that before it calls.
const Mesh& SpriteRenderer::quad() {
    Shape shape = CurrentShape();
    if (shape == built_ && !quad_->vertices.empty()) return *quad_;
    built_ = shape;
    glm::vec2 size = sprite->worldSize();
    // Puts the pivot at the origin: 100x50 pixels at 100 per unit with a centre pivot span (-0.5,
    // -0.25) to (0.5, 0.25).
    glm::vec2 lo = -shape.pivot * size, hi = lo + size;
    Rect uv = shape.uv;
    float u0 = flipX ? uv.xMax() : uv.xMin(), u1 = flipX ? uv.xMin() : uv.xMax();
    float v0 = flipY ? uv.yMax() : uv.yMin(), v1 = flipY ? uv.yMin() : uv.yMax();
    quad_->vertices = {{lo.x, lo.y, 0}, {lo.x, hi.y, 0}, {hi.x, hi.y, 0}, {hi.x, lo.y, 0}};
    quad_->uv = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    quad_->colors.assign(4, Color32{});
    quad_->normals.assign(4, glm::vec3(0, 0, -1));
    quad_->triangles = {0, 1, 2, 0, 2, 3};
    quad_->RecalculateBounds();
    quad_->MarkChanged();
    return *quad_;
}

void SpriteRenderer::Collect(std::vector<DrawItem>& out, const glm::vec3& cameraPosition, const glm::vec3& cameraUp) {
    if (!sprite || !sprite->texture) return;
    const Mesh& mesh = quad();
    glm::mat4 model = transform()->localToWorldMatrix();
    if (billboard) {
        glm::vec3 pos = transform()->position();
        glm::vec3 forward = pos - cameraPosition;
        // A camera at the sprite's own position gives no direction, and normalizing a zero vector
        // would yield NaN.
        forward = glm::length(forward) > 1e-6f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
        glm::vec3 right = glm::cross(cameraUp, forward);
        right = glm::length(right) > 1e-6f ? glm::normalize(right) : glm::vec3(1, 0, 0);
        glm::vec3 up = glm::cross(forward, right);
        glm::vec3 s = transform()->lossyScale();
        model = glm::mat4(glm::vec4(right * s.x, 0), glm::vec4(up * s.y, 0), glm::vec4(forward * s.z, 0), glm::vec4(pos, 1));
    }
    static const auto fallback = std::make_shared<Material>(ShaderKind::Sprite);
    size_t first = out.size();
    AddItems(out, mesh, model, fallback);
    // Items before first belong to earlier callers and keep their own texture and tint.
    for (size_t i = first; i < out.size(); ++i) {
        out[i].texture = sprite->texture.get();
        out[i].tint = color;
    }
}

}  // namespace engine

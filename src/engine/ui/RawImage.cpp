/*
 * Draws one quad with the given texture, or in plain colour from the white texel. Swapping one
 * texture for another keeps the quad, since its vertices do not depend on which texture is set.
 */
#include "engine/ui/RawImage.h"

namespace engine::ui {

const std::shared_ptr<Texture2D>& RawImage::mainTexture() const { return texture ? texture : Graphic::mainTexture(); }

const VertexHelper& RawImage::Mesh(const Rect& rect) const {
    MeshInputs in{rect, texture ? uvRect : Rect(), DrawColor()};
    if (!texture) {
        glm::vec2 w = UiWhiteUv();
        in.uv = {w.x, w.y, 0, 0};
    }
    return mesh_.Get(in, [&](VertexHelper& vh) { vh.AddQuad(in.rect, in.uv, in.color); });
}

}  // namespace engine::ui

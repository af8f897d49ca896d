#include "engine/ui/RawImage.h"

namespace engine::ui {

std::shared_ptr<Texture2D> RawImage::mainTexture() const { return texture ? texture : Graphic::mainTexture(); }

void RawImage::Populate(VertexHelper& vh) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect uv = uvRect;
    if (!texture) {
        glm::vec2 w = UiWhiteTexel().uv;
        uv = {w.x, w.y, 0, 0};
    }
    vh.AddQuad(rt->rect(), uv, DrawColor());
}

}  // namespace engine::ui

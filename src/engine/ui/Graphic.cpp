/*
 * Caches the object's rectangle and canvas together with the scene version, so the inline
 * accessors reach the lookups here again when that version changes. A missing canvas or rectangle
 * is cached as nullptr in the same way. The rest supplies defaults for drawing and hit tests, and
 * a graphic without a rectangle gives an empty Rect and takes no hits.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneVersion.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"

namespace engine::ui {

void Graphic::Awake() {
    if (!rectTransform()) gameObject()->AddComponent<RectTransform>();
}

Canvas* Graphic::LookUpCanvas() const {
    canvas_ = gameObject()->GetComponentInParent<Canvas>();
    canvasVersion_ = SceneVersion::now();
    return canvas_;
}

RectTransform* Graphic::LookUpRectTransform() const {
    rect_ = GetComponent<RectTransform>();
    rectVersion_ = SceneVersion::now();
    return rect_;
}

void Graphic::Populate(VertexHelper& vh) const { vh.Append(Mesh(OwnRect())); }

Rect Graphic::OwnRect() const {
    RectTransform* rt = rectTransform();
    return rt ? rt->rect() : Rect();
}

bool Graphic::Raycast(glm::vec2 screenPoint) const {
    RectTransform* rt = rectTransform();
    return rt && rt->ContainsWorldPoint(screenPoint);
}

const std::shared_ptr<Texture2D>& Graphic::mainTexture() const { return UiWhiteTexture(); }

Color32 Graphic::DrawColor() const { return DrawColor(color); }

Color32 Graphic::DrawColor(const Color& base) const { return (base * stateTint).ToColor32(); }

const std::shared_ptr<Texture2D>& UiWhiteTexture() {
    const Font* font = Font::Default().get();
    return font ? font->atlas() : Texture2D::whiteTexture();
}

// Tests the same default font as UiWhiteTexture, so the coordinate belongs to the texture returned
// there.
glm::vec2 UiWhiteUv() {
    const Font* font = Font::Default().get();
    return font ? font->whiteUv() : glm::vec2(0.5f);
}

}  // namespace engine::ui

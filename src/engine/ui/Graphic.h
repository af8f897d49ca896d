#pragma once
// Base of everything a canvas draws: a colour, a texture, triangles in the object's rectangle,
// and whether pointer events may hit it.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/SceneVersion.h"
#include "engine/render/Color.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VertexHelper.h"

namespace engine::ui {

class Canvas;

class Graphic : public Component {
public:
    Color color = Color::white();
    // Pointer events and the pointer-over-interface test see only graphics with this set.
    bool raycastTarget = true;

    void Awake() override;

    RectTransform* rectTransform() const {
        return rectVersion_ == SceneVersion::now() ? rect_ : LookUpRectTransform();
    }
    // The nearest canvas above (or on) this object; nullptr when there is none.
    Canvas* canvas() const { return canvasVersion_ == SceneVersion::now() ? canvas_ : LookUpCanvas(); }
    // True when the screen point lies on the rectangle.
    bool Raycast(glm::vec2 screenPoint) const;

    // Appends the local triangles; the texture they sample is mainTexture().
    void Populate(VertexHelper& vh) const;
    // The local triangles inside `rect`, the object's rectangle; kept while nothing they are
    // made of changes.
    virtual const VertexHelper& Mesh(const Rect& rect) const = 0;
    // A reference, so that the batch copies the handle only where a new draw starts.
    virtual const std::shared_ptr<Texture2D>& mainTexture() const;

    // A multiplier a selectable control sets to show its state (pressed, disabled).
    Color stateTint = Color::white();

protected:
    // The object's rectangle worked out now, for asks outside a layout pass.
    Rect OwnRect() const;
    // color x stateTint as bytes.
    Color32 DrawColor() const;
    Color32 DrawColor(const Color& base) const;

private:
    Canvas* LookUpCanvas() const;
    RectTransform* LookUpRectTransform() const;
    // Asked by every graphic at every build; they change only with the scene version.
    mutable Canvas* canvas_ = nullptr;
    mutable uint64_t canvasVersion_ = 0;
    mutable RectTransform* rect_ = nullptr;
    mutable uint64_t rectVersion_ = 0;
};

// The texture for untextured drawing, and the white texel in it: the glyph atlas when a font
// exists, so that plain images and texts share a texture and batch together.
const std::shared_ptr<Texture2D>& UiWhiteTexture();
glm::vec2 UiWhiteUv();

}  // namespace engine::ui

#pragma once
// A UI picture: a sprite (or plain colour) drawn whole, nine-sliced or partly filled.
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/KeptMesh.h"

namespace engine::ui {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // fillOrigin values per method.
    enum OriginHorizontal { Left = 0, Right = 1 };
    enum OriginVertical { Bottom = 0, Top = 1 };
    enum Origin360 { Origin360Bottom = 0, Origin360Right = 1, Origin360Top = 2, Origin360Left = 3 };

    // nullptr draws the rectangle in the plain colour.
    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    // Share of the picture shown by a filled image, 0..1 (values outside are clamped).
    float fillAmount = 1;
    bool fillClockwise = true;
    // Fits the sprite's proportions inside the rectangle.
    bool preserveAspect = false;

    const VertexHelper& Mesh(const Rect& rect) const override;
    const std::shared_ptr<Texture2D>& mainTexture() const override;
    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

private:
    // Everything the triangles are made of; a sprite's fields are public, so they count too.
    struct MeshInputs {
        Rect rect;
        glm::vec2 pivot{0};
        Color32 color;
        const Sprite* sprite = nullptr;
        const Texture2D* texture = nullptr;
        glm::ivec2 textureSize{0};
        Rect spriteRect;
        glm::vec4 border{0};
        float pixelsPerUnit = 0;
        glm::vec2 whiteUv{0};
        Type type = Type::Simple;
        FillMethod fillMethod = FillMethod::Horizontal;
        int fillOrigin = 0;
        float fillAmount = 0;
        bool fillClockwise = false;
        bool preserveAspect = false;
        bool operator==(const MeshInputs&) const = default;
    };
    MeshInputs Inputs(const Rect& rect) const;
    void Make(VertexHelper& vh, const Rect& rect) const;
    Rect SpriteUv() const;
    Rect DrawRect(const Rect& rect) const;
    float PixelsPerUnit() const;
    void PopulateSliced(VertexHelper& vh, const Rect& r) const;
    void PopulateFilled(VertexHelper& vh, const Rect& r) const;
    void PopulateRadial(VertexHelper& vh, const Rect& r, float amount) const;

    mutable KeptMesh<MeshInputs> mesh_;
};

}  // namespace engine::ui

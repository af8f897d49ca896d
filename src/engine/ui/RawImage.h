#pragma once
// A UI picture straight from a texture, with the part of it to show.
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/KeptMesh.h"

namespace engine::ui {

class RawImage : public Graphic {
public:
    // nullptr draws the rectangle in the plain colour.
    std::shared_ptr<Texture2D> texture;
    Rect uvRect{0, 0, 1, 1};

    const VertexHelper& Mesh(const Rect& rect) const override;
    const std::shared_ptr<Texture2D>& mainTexture() const override;

private:
    struct MeshInputs {
        Rect rect;
        Rect uv;
        Color32 color;
        bool operator==(const MeshInputs&) const = default;
    };
    mutable KeptMesh<MeshInputs> mesh_;
};

}  // namespace engine::ui

#pragma once
// A UI picture straight from a texture, with the part of it to show.
#include <memory>

#include "engine/ui/Graphic.h"

namespace engine::ui {

class RawImage : public Graphic {
public:
    // nullptr draws the rectangle in the plain colour.
    std::shared_ptr<Texture2D> texture;
    Rect uvRect{0, 0, 1, 1};

    void Populate(VertexHelper& vh) const override;
    std::shared_ptr<Texture2D> mainTexture() const override;
};

}  // namespace engine::ui

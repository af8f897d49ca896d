#pragma once
// A picture cut from a texture: its pixel rectangle, pivot and size in world units.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Sprite : public Object {
public:
    // rect in texture pixels from the lower-left corner; pivot in 0..1 of the rect.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                          glm::vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
    // The whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture);
    // A picture of the assets folder as a whole-texture sprite; empty (logged) when missing.
    static std::shared_ptr<Sprite> Load(const std::string& resourcePath);

    std::string name;
    std::shared_ptr<Texture2D> texture;
    Rect rect;
    glm::vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    // Left, bottom, right, top edges in pixels that a sliced image keeps unscaled.
    glm::vec4 border{0};

    // rect in texture coordinates (0..1).
    Rect uvRect() const;
    // Size in world units (pixels / pixelsPerUnit).
    glm::vec2 worldSize() const { return rect.size() / pixelsPerUnit; }
};

}  // namespace engine

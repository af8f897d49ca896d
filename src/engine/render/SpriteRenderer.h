#pragma once
// Draws a sprite as a quad in its object's x-y plane, or facing the camera as a billboard.
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    // Turns the quad towards the camera every frame (pick-ups).
    bool billboard = false;

    void Collect(std::vector<DrawItem>& out, const glm::vec3& cameraPosition, const glm::vec3& cameraUp) override;
    // The quad for the current sprite; rebuilt only when the sprite's shape changes.
    const Mesh& quad();

private:
    struct Shape {
        const Sprite* sprite = nullptr;
        Rect rect, uv;
        glm::vec2 pivot{0};
        float ppu = 0;
        bool flipX = false, flipY = false;
        bool operator==(const Shape&) const = default;
    };
    Shape CurrentShape() const;
    std::shared_ptr<Mesh> quad_ = std::make_shared<Mesh>();
    Shape built_;
};

}  // namespace engine

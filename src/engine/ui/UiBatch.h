#pragma once
// One frame of UI geometry in screen pixels: every graphic's triangles in drawing order, merged
// into one draw per run of graphics that share a texture.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Texture2D.h"
#include "engine/ui/VertexHelper.h"

namespace engine {
class Camera;
}

namespace engine::ui {

class Graphic;

struct UiDrawCommand {
    std::shared_ptr<Texture2D> texture;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class UiBatch {
public:
    // When false every graphic gets a draw of its own (the reference the batching is measured against).
    bool mergeTextureRuns = true;

    void Clear();
    // Appends local triangles placed by the matrix; starts a new draw when the texture changes.
    void Append(const VertexHelper& local, const glm::mat4& toScreen, std::shared_ptr<Texture2D> texture);
    // Appends graphics placed in the scene, each corner where the camera shows it; a graphic
    // with a corner behind the camera's near plane is left out.
    // Both take each rectangle from the layout pass, which is to run just before.
    void AddWorldGraphics(const std::vector<Graphic*>& graphics, const Camera& camera);
    // Appends graphics whose world units are screen pixels.
    void AddGraphics(const std::vector<Graphic*>& graphics);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<UiDrawCommand>& commands() const { return commands_; }
    int graphicCount() const { return graphics_; }

private:
    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<UiDrawCommand> commands_;
    VertexHelper scratch_;
    int graphics_ = 0;
};

}  // namespace engine::ui

#pragma once
// One frame of UI geometry in screen pixels: every graphic's triangles in drawing order, merged
// into one draw per run of graphics that share a texture.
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
    // Valid for the frame the batch was built in: the graphics that drew keep their textures.
    const Texture2D* texture = nullptr;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class UiBatch {
public:
    // When false every graphic gets a draw of its own (the reference the batching is measured against).
    bool mergeTextureRuns = true;

    // The frame's triangles: graphics placed in the scene first, each corner where the camera
    // shows it (one with a corner behind the near plane is left out), then the overlay graphics,
    // whose world units are screen pixels. Both take each rectangle from the layout pass, which
    // is to run just before. An overlay graphic whose triangles and place did not change since
    // the last build is not written again.
    void Build(const std::vector<Graphic*>& overlay, const std::vector<Graphic*>& world, const Camera* camera);

    // The overlay's vertices come first; each draw's indices point at its own.
    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<UiDrawCommand>& commands() const { return commands_; }
    int graphicCount() const { return static_cast<int>(overlay_.size() + world_.size()); }

private:
    // Where a graphic's triangles went, and what they were made of.
    struct Placed {
        const Graphic* graphic = nullptr;
        uint64_t stamp = 0;  // of the mesh; 0 when it is made anew each time
        uint64_t chain = 0;  // chain revision of its transform
        const Texture2D* texture = nullptr;
        uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    };
    void BuildOverlay(const std::vector<Graphic*>& graphics);
    void AddWorld(const std::vector<Graphic*>& graphics, const Camera& camera);
    // Writes the triangles placed by the matrix at the place's start.
    void Write(const Placed& at, const VertexHelper& local, const glm::mat4& toScreen);
    // Appends the triangles and returns where they went.
    Placed Append(const VertexHelper& local, const glm::mat4& toScreen, const Texture2D* texture);
    void MakeCommands();

    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<UiDrawCommand> commands_;
    std::vector<Placed> overlay_, world_;
    VertexHelper scratch_;
};

}  // namespace engine::ui

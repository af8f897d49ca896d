#pragma once
// Draws the mesh of the MeshFilter on the same object with the renderer's materials.
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
public:
    void Collect(std::vector<DrawItem>& out, const glm::vec3& cameraPosition, const glm::vec3& cameraUp) override;
};

}  // namespace engine

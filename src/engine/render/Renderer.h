#pragma once
// Base of the components that draw: their materials and shadow flags. A renderer draws its
// mesh once per material.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/DrawItem.h"
#include "engine/render/Material.h"

namespace engine {

class Renderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;

    std::shared_ptr<Material> sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
    void setSharedMaterial(std::shared_ptr<Material> m);
    // The renderer's own copies of its materials, made on first use, so changing them
    // leaves other renderers that shared the originals alone.
    std::shared_ptr<Material> material();
    const std::vector<std::shared_ptr<Material>>& materials();
    void setMaterial(std::shared_ptr<Material> m) { setSharedMaterial(std::move(m)); }

    // Adds this renderer's draws for the frame; `cameraPosition` helps billboards.
    virtual void Collect(std::vector<DrawItem>& out, const glm::vec3& cameraPosition,
                         const glm::vec3& cameraUp) = 0;

protected:
    // One item per material (a default when none is set) with the given mesh and pose.
    void AddItems(std::vector<DrawItem>& out, const Mesh& mesh, const glm::mat4& model,
                  const std::shared_ptr<Material>& fallback) const;

private:
    bool ownsCopies_ = false;
};

// The world-space box around a local box under a transform matrix.
Bounds TransformBounds(const Bounds& local, const glm::mat4& model);

}  // namespace engine

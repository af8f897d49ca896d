/*
 * Turns a mesh and its pose into draw items and gives a renderer private materials on demand. One
 * list holds either the shared originals or the renderer's own clones, and a flag says which:
 * setting a material clears it, and the first materials() call clones in place and sets it. Item
 * building reads that same list.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    sharedMaterials = {std::move(m)};
    ownsCopies_ = false;
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    if (!ownsCopies_) {
        for (auto& m : sharedMaterials)
            if (m) m = m->Clone();
        ownsCopies_ = true;
    }
    return sharedMaterials;
}

std::shared_ptr<Material> Renderer::material() {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::make_shared<Material>(ShaderKind::Lit));
    return materials().front();
}

void Renderer::AddItems(std::vector<DrawItem>& out, const Mesh& mesh, const glm::mat4& model,
                        const std::shared_ptr<Material>& fallback) const {
    // A mesh whose bounds were never computed is drawn whatever the view.
    bool noBounds = mesh.bounds.extents == glm::vec3(0) && !mesh.vertices.empty();
    // model[3] is the translation column, so the box centres on the object with extents too large
    // to cull.
    Bounds world = noBounds ? Bounds{glm::vec3(model[3]), glm::vec3(1e30f)} : TransformBounds(mesh.bounds, model);
    auto add = [&](const Material* m) {
        DrawItem item;
        item.mesh = &mesh;
        item.material = m;
        item.model = model;
        item.worldBounds = world;
        item.castShadows = castShadows;
        item.receiveShadows = receiveShadows;
        out.push_back(item);
    };
    bool any = false;
    for (const auto& m : sharedMaterials)
        if (m) add(m.get()), any = true;
    if (!any && fallback) add(fallback.get());
}

// Absolute values stop rotated axes from cancelling: half sizes of 1 turned 45 degrees about z
// give 0.707 + 0.707 = 1.414 in x.
Bounds TransformBounds(const Bounds& local, const glm::mat4& model) {
    glm::vec3 center = glm::vec3(model * glm::vec4(local.center, 1));
    glm::vec3 extents(0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) extents[i] += std::abs(model[j][i]) * local.extents[j];
    return {center, extents};
}

}  // namespace engine

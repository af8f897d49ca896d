/*
 * Turns the neighbouring MeshFilter's mesh into draw items, placed by the object's transform, and
 * adds nothing when filter, mesh or triangles are lacking.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"

namespace engine {

void MeshRenderer::Collect(std::vector<DrawItem>& out, const glm::vec3&, const glm::vec3&) {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh || filter->sharedMesh->triangles.empty()) return;
    // Made on first use and shared by all mesh renderers.
    static const auto fallback = std::make_shared<Material>(ShaderKind::Lit);
    AddItems(out, *filter->sharedMesh, transform()->localToWorldMatrix(), fallback);
}

}  // namespace engine

/*
 * Builds quads and joins meshes as indexed triangles whose indices count from the start of the
 * same helper's vertices.
 */
#include "engine/ui/VertexHelper.h"

namespace engine::ui {

void VertexHelper::AddQuad(const Rect& p, const Rect& uv, Color32 color) {
    uint32_t a = AddVert({p.xMin(), p.yMin()}, {uv.xMin(), uv.yMin()}, color);
    uint32_t b = AddVert({p.xMin(), p.yMax()}, {uv.xMin(), uv.yMax()}, color);
    uint32_t c = AddVert({p.xMax(), p.yMax()}, {uv.xMax(), uv.yMax()}, color);
    uint32_t d = AddVert({p.xMax(), p.yMin()}, {uv.xMax(), uv.yMin()}, color);
    // Both triangles share the diagonal a-c and wind the same way.
    AddTriangle(a, b, c);
    AddTriangle(c, d, a);
}

void VertexHelper::Append(const VertexHelper& other) {
    // Taken before the insert: with 4 vertices here, the other's index 2 becomes 6.
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (uint32_t i : other.indices) indices.push_back(base + i);
}

}  // namespace engine::ui

/*
 * Derives normals, tangents and bounds from a mesh's positions, triangles and uvs. Normals and
 * tangents are summed per vertex over the triangles that share it, then normalised. New array
 * contents are announced through MarkChanged, whose fresh version makes backends upload again,
 * while RecalculateBounds leaves the version alone.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {

void Mesh::Clear() {
    vertices.clear();
    triangles.clear();
    uv.clear();
    colors.clear();
    normals.clear();
    tangents.clear();
    bounds = {};
    MarkChanged();
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), glm::vec3(0));
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        auto a = static_cast<size_t>(triangles[t]), b = static_cast<size_t>(triangles[t + 1]),
             c = static_cast<size_t>(triangles[t + 2]);
        // A negative index became a huge size_t in the cast, so this one test catches it as well
        // as an index past the end.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Left unnormalised: its length is twice the triangle's area, so large faces weigh more in
        // the sum.
        glm::vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        float len = glm::length(n);
        // A vertex that no valid triangle uses has a zero sum and gets an up normal instead of a
        // division by zero.
        n = len > 0 ? n / len : glm::vec3(0, 1, 0);
    }
    MarkChanged();
}

void Mesh::RecalculateTangents() {
    tangents.assign(vertices.size(), glm::vec4(1, 0, 0, 1));
    if (uv.size() != vertices.size()) return;
    std::vector<glm::vec3> sum(vertices.size(), glm::vec3(0));
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        auto a = static_cast<size_t>(triangles[t]), b = static_cast<size_t>(triangles[t + 1]),
             c = static_cast<size_t>(triangles[t + 2]);
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        glm::vec3 e1 = vertices[b] - vertices[a], e2 = vertices[c] - vertices[a];
        glm::vec2 d1 = uv[b] - uv[a], d2 = uv[c] - uv[a];
        float det = d1.x * d2.y - d2.x * d1.y;
        // Zero when the uv edges are parallel or have no length, so the texture has no direction
        // here. With d1 = (1, 0) and d2 = (0, 1) det is 1 and the tangent is e1, the way u grows.
        if (det == 0) continue;
        glm::vec3 tan = (e1 * d2.y - e2 * d1.y) / det;
        sum[a] += tan;
        sum[b] += tan;
        sum[c] += tan;
    }
    for (size_t i = 0; i < sum.size(); ++i) {
        float len = glm::length(sum[i]);
        if (len > 0) tangents[i] = glm::vec4(sum[i] / len, 1);
    }
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    glm::vec3 lo = vertices[0], hi = vertices[0];
    for (const auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds.center = (lo + hi) * 0.5f;
    bounds.extents = (hi - lo) * 0.5f;
}

}  // namespace engine

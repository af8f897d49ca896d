#include "engine/render/gl/GlMeshCache.h"

#include <cstddef>
#include <vector>

namespace engine {
namespace {

struct GpuVertex {
    float position[3];
    float uv[2];
    uint8_t color[4];
    float normal[3];
    float tangent[4];
};

template <class T>
T At(const MeshArray<T>& v, size_t i, T fallback) {
    return i < v.size() ? v[i] : fallback;
}

// Missing uvs read as 0, colours as white, normals as up: a mesh may carry only positions.
MeshArray<GpuVertex> Interleave(const Mesh& m) {
    MeshArray<GpuVertex> out(m.vertices.size());  // every element written below
    for (size_t i = 0; i < out.size(); ++i) {
        glm::vec3 p = m.vertices[i];
        glm::vec2 uv = At(m.uv, i, glm::vec2(0));
        Color32 c = At(m.colors, i, Color32{});
        glm::vec3 n = At(m.normals, i, glm::vec3(0, 1, 0));
        glm::vec4 t = At(m.tangents, i, glm::vec4(1, 0, 0, 1));
        out[i] = {{p.x, p.y, p.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}, {n.x, n.y, n.z}, {t.x, t.y, t.z, t.w}};
    }
    return out;
}

// Indices that point past the vertices are dropped with their triangle, so bad data draws
// less instead of reading outside the buffer.
std::vector<uint32_t> ValidIndices(const Mesh& m) {
    std::vector<uint32_t> out;
    out.reserve(m.triangles.size());
    auto n = static_cast<int>(m.vertices.size());
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        int a = m.triangles[t], b = m.triangles[t + 1], c = m.triangles[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        out.insert(out.end(), {static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c)});
    }
    return out;
}

void Attribute(GLuint index, GLint size, GLenum type, GLboolean normalized, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalized, sizeof(GpuVertex), reinterpret_cast<const void*>(offset));
}

}  // namespace

GlMeshCache::~GlMeshCache() {
    for (auto& [key, e] : entries_) Free(e);
}

void GlMeshCache::Free(Entry& e) {
    glDeleteVertexArrays(1, &e.vao);
    glDeleteBuffers(1, &e.vbo);
    glDeleteBuffers(1, &e.ebo);
    e.vao = e.vbo = e.ebo = 0;
}

void GlMeshCache::Upload(const Mesh& mesh, Entry& e) {
    if (!e.vao) {
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glGenBuffers(1, &e.ebo);
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ebo);
        Attribute(0, 3, GL_FLOAT, GL_FALSE, offsetof(GpuVertex, position));
        Attribute(1, 2, GL_FLOAT, GL_FALSE, offsetof(GpuVertex, uv));
        Attribute(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(GpuVertex, color));
        Attribute(3, 3, GL_FLOAT, GL_FALSE, offsetof(GpuVertex, normal));
        Attribute(4, 4, GL_FLOAT, GL_FALSE, offsetof(GpuVertex, tangent));
    }
    glBindVertexArray(e.vao);
    auto vertices = Interleave(mesh);
    auto indices = ValidIndices(mesh);
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    e.indexCount = static_cast<GLsizei>(indices.size());
}

GLsizei GlMeshCache::Bind(const Mesh& mesh, RenderStats& stats) {
    auto& e = entries_[&mesh];
    if (e.held.NeedsUpload(mesh, mesh.version())) {
        Upload(mesh, e);
        ++stats.meshUploads;
    } else {
        glBindVertexArray(e.vao);
    }
    return e.indexCount;
}

void GlMeshCache::Collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.held.expired()) {
            Free(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine

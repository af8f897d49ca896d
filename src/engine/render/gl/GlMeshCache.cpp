/*
 * Packs each mesh's separate lists into one interleaved vertex buffer, filters its triangles into
 * an index buffer, and keeps both with a vertex array in an entry keyed by the mesh's address.
 * Drawing goes through Bind, which uploads when the entry's tracker asks for it and otherwise just
 * binds what is there. LayoutOf decides what a vertex holds, and the attribute pointers and the
 * packed bytes must both follow that one result. Entries of expired meshes hold their GL objects
 * until Collect or the destructor frees them, both of which need the context current.
 */
#include "engine/render/gl/GlMeshCache.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// The vertex attributes in shader location order. A mesh uploads only those it carries;
// the others read the constant value set for them once per context.
struct AttributeKind {
    GLint size;
    GLenum type;
    // With GL_TRUE the shader sees a byte as a fraction of 255, so 255 arrives as 1.0.
    GLboolean normalized;
    GLsizei bytes;
};
constexpr AttributeKind kAttributes[kVertexAttributes] = {
    {3, GL_FLOAT, GL_FALSE, 12},        // position
    {2, GL_FLOAT, GL_FALSE, 8},         // uv
    {4, GL_UNSIGNED_BYTE, GL_TRUE, 4},  // colour
    {3, GL_FLOAT, GL_FALSE, 12},        // normal
    {4, GL_FLOAT, GL_FALSE, 16},        // tangent
};

// One list of a mesh as bytes, and what vertices past its end read.
struct Stream {
    const void* data;
    size_t count;
    // Null for positions: their count is the vertex count itself, so Interleave does not run past
    // their end.
    const void* fallback;
};

// Missing uvs read as 0, colours as white, normals as up.
std::array<Stream, kVertexAttributes> StreamsOf(const Mesh& m) {
    // Static because the returned streams point at these values after the function has ended.
    static constexpr glm::vec2 kUv{0};
    static constexpr Color32 kWhite{};
    static constexpr glm::vec3 kUp{0, 1, 0};
    static constexpr glm::vec4 kTangent{1, 0, 0, 1};
    return {{{m.vertices.data(), m.vertices.size(), nullptr},
             {m.uv.data(), m.uv.size(), &kUv},
             {m.colors.data(), m.colors.size(), &kWhite},
             {m.normals.data(), m.normals.size(), &kUp},
             {m.tangents.data(), m.tangents.size(), &kTangent}}};
}

// Writes one attribute at a time, stepping a whole vertex between writes. The strides and offsets
// come from LayoutOf, which leaves no gaps, so the carried attributes together fill every byte of
// the uninitialised array.
MeshArray<uint8_t> Interleave(const Mesh& m, const GlMeshCache::Layout& layout) {
    const size_t n = m.vertices.size(), stride = static_cast<size_t>(layout.stride);
    MeshArray<uint8_t> out(n * stride);  // every byte written below
    const auto streams = StreamsOf(m);
    for (int a = 0; a < kVertexAttributes; ++a) {
        if (layout.offset[a] < 0) continue;
        const Stream& s = streams[static_cast<size_t>(a)];
        const auto bytes = static_cast<size_t>(kAttributes[a].bytes);
        uint8_t* to = out.data() + layout.offset[a];
        for (size_t i = 0; i < n; ++i, to += stride)
            std::memcpy(to, i < s.count ? static_cast<const uint8_t*>(s.data) + i * bytes : s.fallback, bytes);
    }
    return out;
}

// Indices that point past the vertices are dropped with their triangle, so bad data draws
// less instead of reading outside the buffer.
std::vector<uint32_t> ValidIndices(const Mesh& m) {
    std::vector<uint32_t> out;
    out.reserve(m.triangles.size());
    auto n = static_cast<int>(m.vertices.size());
    // Testing t + 2 drops an incomplete last triangle and also copes with an empty list: 7 indices
    // give the triangles at 0 and 3, and index 6 is ignored.
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        int a = m.triangles[t], b = m.triangles[t + 1], c = m.triangles[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        out.insert(out.end(), {static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c)});
    }
    return out;
}

}  // namespace

// Packs the carried attributes in location order without padding. A mesh with uvs and normals but
// no colours or tangents gets offsets 0, 12, -1, 20, -1 and a stride of 32.
GlMeshCache::Layout GlMeshCache::LayoutOf(const Mesh& mesh) {
    const bool carried[kVertexAttributes] = {true, !mesh.uv.empty(), !mesh.colors.empty(), !mesh.normals.empty(),
                                             !mesh.tangents.empty()};
    Layout layout;
    for (int a = 0; a < kVertexAttributes; ++a) {
        if (!carried[a]) continue;
        layout.offset[a] = layout.stride;
        layout.stride += kAttributes[a].bytes;
    }
    return layout;
}

// Runs the same layout and index filter as Upload, so dropped triangles are not counted. Four
// vertices with positions alone and two valid triangles give 4 * 12 + 6 * 4 = 72 bytes.
size_t GlMeshCache::UploadBytes(const Mesh& mesh) {
    return mesh.vertices.size() * static_cast<size_t>(LayoutOf(mesh).stride) + ValidIndices(mesh).size() * sizeof(uint32_t);
}

GlMeshCache::GlMeshCache() {
    glVertexAttrib2f(1, 0, 0);
    glVertexAttrib4f(2, 1, 1, 1, 1);
    glVertexAttrib3f(3, 0, 1, 0);
    glVertexAttrib4f(4, 1, 0, 0, 1);
}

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
    // The names are made once and reused by later uploads, which replace the buffers' contents.
    if (!e.vao) {
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glGenBuffers(1, &e.ebo);
    }
    // The vertex array must be bound first: it records the index buffer binding, and each
    // attribute pointer takes the buffer bound to GL_ARRAY_BUFFER at the time of the call.
    glBindVertexArray(e.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ebo);
    // A mesh may gain or lose lists between uploads, so the layout is set every time.
    const Layout layout = LayoutOf(mesh);
    for (int a = 0; a < kVertexAttributes; ++a) {
        const auto index = static_cast<GLuint>(a);
        if (layout.offset[a] < 0) {
            glDisableVertexAttribArray(index);
            continue;
        }
        const AttributeKind& k = kAttributes[a];
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, k.size, k.type, k.normalized, layout.stride,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(layout.offset[a])));
    }
    auto vertices = Interleave(mesh, layout);
    auto indices = ValidIndices(mesh);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size()), vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    e.indexCount = static_cast<GLsizei>(indices.size());
}

// Both branches leave the mesh's vertex array bound, since Upload binds it as well. The count is
// of indices that passed the filter, so it can be 0 or less than the mesh's own list.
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
            // An entry does not delete its GL names when destroyed, so they must be freed before
            // the erase.
            Free(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine

#pragma once
// Vertex and index buffers for Mesh objects, written when a mesh is first drawn and again
// only when its version changes. Meshes are tracked by their shared ownership. A vertex holds
// only the lists its mesh carries.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include <epoxy/gl.h>

#include "engine/render/Mesh.h"
#include "engine/render/RenderStats.h"
#include "engine/render/UploadTracker.h"

namespace engine {

// Vertex attributes, by shader location: position, uv, colour, normal, tangent.
inline constexpr int kVertexAttributes = 5;

class GlMeshCache {
public:
    // Where each attribute sits in a vertex (-1: the mesh does not carry it) and the vertex size.
    struct Layout {
        int offset[kVertexAttributes] = {-1, -1, -1, -1, -1};
        GLsizei stride = 0;
    };
    // A mesh uploads its positions and the lists it carries, nothing else.
    static Layout LayoutOf(const Mesh& mesh);
    // Bytes of the vertex and index buffers a mesh fills.
    static size_t UploadBytes(const Mesh& mesh);

    // Needs the context current: sets the values that attributes a mesh lacks read.
    GlMeshCache();
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // Binds the mesh's vertex array (uploading when needed); returns its index count.
    GLsizei Bind(const Mesh& mesh, RenderStats& stats);
    // Frees the buffers of meshes that no longer exist.
    void Collect();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        UploadTracker held;
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
    };
    static void Upload(const Mesh& mesh, Entry& e);
    static void Free(Entry& e);
    std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace engine

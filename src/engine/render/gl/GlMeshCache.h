#pragma once
// Vertex and index buffers for Mesh objects, written when a mesh is first drawn and again
// only when its version changes. Meshes are tracked by their shared ownership.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include <epoxy/gl.h>

#include "engine/render/Mesh.h"
#include "engine/render/RenderStats.h"
#include "engine/render/UploadTracker.h"

namespace engine {

class GlMeshCache {
public:
    GlMeshCache() = default;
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

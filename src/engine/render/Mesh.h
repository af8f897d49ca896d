#pragma once
// Triangle mesh data: positions, triangles, uvs and vertex colours; normals, tangents and
// bounds are derived. Backends upload a mesh again only when its version changes.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/render/ContentVersion.h"
#include "engine/render/MeshArray.h"

namespace engine {

struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color32&) const = default;
};

struct Bounds {
    glm::vec3 center{0};
    glm::vec3 extents{0};
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
};

class Mesh : public Object {
public:
    MeshArray<glm::vec3> vertices;
    MeshArray<int> triangles;  // three vertex indices per triangle
    MeshArray<glm::vec2> uv;
    MeshArray<Color32> colors;
    MeshArray<glm::vec3> normals;
    MeshArray<glm::vec4> tangents;
    Bounds bounds;

    // Empties the mesh (and bumps the version).
    void Clear();
    void RecalculateNormals();
    void RecalculateTangents();
    void RecalculateBounds();
    // Call after changing the arrays, so that backends upload the new data once.
    void MarkChanged() { version_ = NextContentVersion(); }
    uint64_t version() const { return version_; }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }

private:
    uint64_t version_ = NextContentVersion();
};

}  // namespace engine

#pragma once
// Triangles that one graphic emits in its own local units.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.h"
#include "engine/render/Rect.h"

namespace engine::ui {

struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    Color32 color;
};

class VertexHelper {
public:
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    uint32_t AddVert(glm::vec2 position, glm::vec2 uv, Color32 color) {
        vertices.push_back({position, uv, color});
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
    // A rectangle mapped to a rectangle of the texture.
    void AddQuad(const Rect& position, const Rect& uv, Color32 color);
    // Appends another helper's triangles after these.
    void Append(const VertexHelper& other);
    bool empty() const { return indices.empty(); }

    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
};

}  // namespace engine::ui

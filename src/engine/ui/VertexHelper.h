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
        stamp = 0;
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
    // Set by a graphic that keeps its triangles, to a value no other making ever had: the batch
    // then knows them unchanged while it stands. 0 for triangles made on the spot.
    uint64_t stamp = 0;
    // Marks the triangles as just made.
    void Stamp() {
        static uint64_t made = 0;
        stamp = ++made;
    }
};

}  // namespace engine::ui

#include "engine/ui/UiBatch.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

void UiBatch::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    graphics_ = 0;
}

namespace {

Rect LaidOutRect(const Graphic& g) {
    RectTransform* rt = g.rectTransform();
    return rt ? rt->laidOutRect() : Rect();
}

}  // namespace

void UiBatch::Append(const VertexHelper& local, const glm::mat4& m, std::shared_ptr<Texture2D> texture) {
    if (local.empty()) return;
    auto base = static_cast<uint32_t>(vertices_.size());
    // Only x and y of the matrix reach the screen: z is 0 and w 1 for every interface vertex.
    const glm::vec2 x(m[0]), y(m[1]), origin(m[3]);
    // The lists keep their room from frame to frame; growing them one by one fills nothing twice.
    for (const UiVertex& v : local.vertices)
        vertices_.push_back({x * v.position.x + y * v.position.y + origin, v.uv, v.color});
    if (commands_.empty() || commands_.back().texture != texture || !mergeTextureRuns)
        commands_.push_back({std::move(texture), static_cast<uint32_t>(indices_.size()), 0});
    for (uint32_t i : local.indices) indices_.push_back(base + i);
    commands_.back().indexCount += static_cast<uint32_t>(local.indices.size());
}

void UiBatch::AddWorldGraphics(const std::vector<Graphic*>& graphics, const Camera& camera) {
    for (Graphic* g : graphics) {
        scratch_ = g->Mesh(LaidOutRect(*g));
        if (scratch_.empty()) continue;
        const glm::mat4 toWorld = g->transform()->localToWorldMatrix();
        bool inFront = true;
        for (UiVertex& v : scratch_.vertices) {
            glm::vec3 screen = camera.WorldToScreenPoint(glm::vec3(toWorld * glm::vec4(v.position, 0, 1)));
            inFront = inFront && screen.z >= camera.nearClipPlane;
            v.position = glm::vec2(screen);
        }
        if (!inFront) continue;
        ++graphics_;
        Append(scratch_, glm::mat4(1), g->mainTexture());
    }
}

void UiBatch::AddGraphics(const std::vector<Graphic*>& graphics) {
    for (Graphic* g : graphics) {
        const VertexHelper& mesh = g->Mesh(LaidOutRect(*g));
        if (mesh.empty()) continue;
        ++graphics_;
        Append(mesh, g->transform()->localToWorldMatrix(), g->mainTexture());
    }
}

}  // namespace engine::ui

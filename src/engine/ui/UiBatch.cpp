#include "engine/ui/UiBatch.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

namespace {

Rect LaidOutRect(const Graphic& g) {
    RectTransform* rt = g.rectTransform();
    return rt ? rt->laidOutRect() : Rect();
}

uint32_t Count(size_t n) { return static_cast<uint32_t>(n); }

}  // namespace

void UiBatch::Build(const std::vector<Graphic*>& overlay, const std::vector<Graphic*>& world, const Camera* camera) {
    BuildOverlay(overlay);
    world_.clear();
    if (camera) AddWorld(world, *camera);
    MakeCommands();
}

void UiBatch::BuildOverlay(const std::vector<Graphic*>& graphics) {
    // The scene's part, after the overlay's, is made anew every frame.
    const Placed* end = overlay_.empty() ? nullptr : &overlay_.back();
    vertices_.resize(end ? end->firstVertex + end->vertexCount : 0);
    indices_.resize(end ? end->firstIndex + end->indexCount : 0);
    size_t next = 0;  // the kept place the next graphic may take again
    bool kept = true;  // every graphic so far took its kept place
    for (Graphic* g : graphics) {
        const VertexHelper& mesh = g->Mesh(LaidOutRect(*g));
        if (mesh.empty()) continue;
        Transform* t = g->transform();
        const uint64_t chain = t->chainRevision();
        const Texture2D* texture = g->mainTexture().get();
        if (kept && next < overlay_.size()) {
            Placed& at = overlay_[next];
            const bool same = at.graphic == g && mesh.stamp != 0 && at.stamp == mesh.stamp && at.chain == chain;
            if (same && at.texture == texture) {
                ++next;
                continue;
            }
            if (at.vertexCount == mesh.vertices.size() && at.indexCount == mesh.indices.size()) {
                at = {g, mesh.stamp, chain, texture, at.firstVertex, at.vertexCount, at.firstIndex, at.indexCount};
                if (!same) Write(at, mesh, t->localToWorldMatrix());
                ++next;
                continue;
            }
            // A graphic of another size: it and everything after it are laid down anew.
            vertices_.resize(at.firstVertex);
            indices_.resize(at.firstIndex);
            overlay_.resize(next);
        }
        kept = false;
        Placed at = Append(mesh, t->localToWorldMatrix(), texture);
        at.graphic = g;
        at.stamp = mesh.stamp;
        at.chain = chain;
        overlay_.push_back(at);
        ++next;
    }
    if (next < overlay_.size()) {
        vertices_.resize(overlay_[next].firstVertex);
        indices_.resize(overlay_[next].firstIndex);
        overlay_.resize(next);
    }
}

void UiBatch::AddWorld(const std::vector<Graphic*>& graphics, const Camera& camera) {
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
        Placed at = Append(scratch_, glm::mat4(1), g->mainTexture().get());
        at.graphic = g;
        world_.push_back(at);
    }
}

void UiBatch::Write(const Placed& at, const VertexHelper& local, const glm::mat4& m) {
    // Only x and y of the matrix reach the screen: z is 0 and w 1 for every interface vertex.
    const glm::vec2 x(m[0]), y(m[1]), origin(m[3]);
    // Each field is written in place: a whole vertex built aside and copied in stalls on every
    // vertex, as the copy reads back what was just stored in halves.
    UiVertex* out = vertices_.data() + at.firstVertex;
    for (const UiVertex& v : local.vertices) {
        out->position = x * v.position.x + y * v.position.y + origin;
        out->uv = v.uv;
        out->color = v.color;
        ++out;
    }
    std::transform(local.indices.begin(), local.indices.end(), indices_.begin() + at.firstIndex,
                   [base = at.firstVertex](uint32_t i) { return base + i; });
}

UiBatch::Placed UiBatch::Append(const VertexHelper& local, const glm::mat4& m, const Texture2D* texture) {
    Placed at;
    at.texture = texture;
    at.firstVertex = Count(vertices_.size());
    at.vertexCount = Count(local.vertices.size());
    at.firstIndex = Count(indices_.size());
    at.indexCount = Count(local.indices.size());
    vertices_.resize(vertices_.size() + local.vertices.size());
    indices_.resize(indices_.size() + local.indices.size());
    Write(at, local, m);
    return at;
}

void UiBatch::MakeCommands() {
    commands_.clear();
    // The scene's graphics lie beneath the overlay: they are drawn first.
    for (const auto* part : {&world_, &overlay_})
        for (const Placed& p : *part) {
            UiDrawCommand* last = commands_.empty() ? nullptr : &commands_.back();
            if (last && mergeTextureRuns && last->texture == p.texture && last->firstIndex + last->indexCount == p.firstIndex)
                last->indexCount += p.indexCount;
            else
                commands_.push_back({p.texture, p.firstIndex, p.indexCount});
        }
}

}  // namespace engine::ui

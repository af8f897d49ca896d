/*
 * Builds simple weapon models out of coloured boxes. A shape name picks a list of box parts, and
 * the returned template keeps that list and two shared materials, so each instantiation makes new
 * objects but no new materials.
 */
#include "scenes/HandModels.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/GameWorldKit.h"

namespace scenes {
namespace {

using namespace engine;

// One box of a model, placed relative to the pivot; `head` gives it the weapon's colour instead of
// wood.
struct Part {
    glm::vec3 size, position;
    bool head;
};

std::vector<Part> Parts(const std::string& shape) {
    // The handle is part of each shape, so an unknown name falls through to the handle alone.
    const Part handle{{0.05f, 0.05f, 0.45f}, {0, 0, 0}, false};
    if (shape == "sword") return {handle, {{0.16f, 0.04f, 0.04f}, {0, 0, 0.1f}, true}, {{0.07f, 0.02f, 0.55f}, {0, 0, 0.4f}, true}};
    if (shape == "axe") return {handle, {{0.04f, 0.2f, 0.16f}, {0, 0.08f, 0.18f}, true}};
    if (shape == "pickaxe") return {handle, {{0.05f, 0.42f, 0.06f}, {0, 0, 0.22f}, true}};
    return {handle};
}

}  // namespace

Template HandModel(const std::string& shape, Color color) {
    auto wood = Material::Create(ShaderKind::Lit);
    wood->SetColor("_Color", {0.48f, 0.33f, 0.19f, 1});
    auto head = Material::Create(ShaderKind::Lit);
    head->SetColor("_Color", color);
    std::vector<Part> parts = Parts(shape);
    // Captured by value, because the template can run long after this call has returned; the
    // shared pointers keep both materials alive.
    return Template{[parts, wood, head] {
        auto* model = GameObject::Create("WeaponModel");
        // Tilted forward and out, as a hand holds it; the hand sets the model's own pose.
        auto* pivot = GameObject::Create("Pivot");
        pivot->transform()->SetParent(model->transform(), false);
        pivot->transform()->setLocalEulerAngles({-30, -15, 0});
        for (const Part& part : parts) {
            auto* box = GameObject::Create("Part");
            box->transform()->SetParent(pivot->transform(), false);
            box->transform()->setLocalPosition(part.position);
            box->AddComponent<MeshFilter>()->sharedMesh = BoxMesh(part.size);
            box->AddComponent<MeshRenderer>()->sharedMaterials = {part.head ? head : wood};
        }
        return model;
    }};
}

}  // namespace scenes

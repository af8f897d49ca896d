#pragma once
// One mesh drawn with one material, as renderers hand it to the backend.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

namespace engine {

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    const Texture2D* texture = nullptr;  // replaces the material's main texture (sprites)
    Color tint = Color::white();         // multiplies "_Color" (sprites)
    glm::mat4 model{1};
    Bounds worldBounds;
    bool castShadows = true;
    bool receiveShadows = true;
    // Particle quads: x = seconds since emission, y = gravity in units/s^2.
    glm::vec4 params{0};
    float viewDepth = 0;  // filled by the render system for sorting
};

}  // namespace engine

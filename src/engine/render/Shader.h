#pragma once
// The shader kinds materials choose from, and the properties each one declares.
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Color.h"

namespace engine {

enum class ShaderKind {
    ChunkFast,      // atlas x vertex colour; keeps half-transparent texels (opaque leaves)
    ChunkStandard,  // cuts out half-transparent texels (see-through leaves)
    ChunkFancy,     // as standard, and receives the sun's soft shadows
    Unlit,          // texture x "_Color"
    Lit,            // texture x "_Color", lit by the sun and the ambient light, shadows
    Sprite,         // texture x "_Color" x vertex colour, blended
    Particle,       // camera-facing blended quads moved on the GPU
    Skybox,         // "_TopColor", "_HorizonColor", "_BottomColor", "_Stars", "_SunSize"
};

struct ShaderProperty {
    std::string name;
    enum class Type { Color, Float, Texture } type;
    Color color{};
    float value = 0;
};

struct Shader {
    // The kind's properties with their default values.
    static const std::vector<ShaderProperty>& Properties(ShaderKind kind);
    static const char* Name(ShaderKind kind);
    // By name as in Name() ("chunk-fast", "lit", "skybox", ...).
    static std::optional<ShaderKind> Find(const std::string& name);
    // Blended kinds draw after the opaque ones, back to front.
    static bool IsTransparent(ShaderKind kind) { return kind == ShaderKind::Sprite || kind == ShaderKind::Particle; }
};

}  // namespace engine

/*
 * Answers what properties a shader kind has and converts between kinds and their names. Two
 * constant tables hold the data, one keyed by kind for the properties and one of pairs searched in
 * both directions for the names. A new kind needs an entry in both.
 */
#include "engine/render/Shader.h"

#include <array>
#include <map>

namespace engine {
namespace {

using P = ShaderProperty;
using T = ShaderProperty::Type;

// The type tells which field holds the default: "_ShadowStrength" carries 0.55 in its value, and
// its colour is mere filler.
P ColorProp(const char* name, Color c) { return {name, T::Color, c, 0}; }
P FloatProp(const char* name, float v) { return {name, T::Float, {}, v}; }
P TextureProp(const char* name) { return {name, T::Texture, {}, 0}; }

const std::map<ShaderKind, std::vector<P>>& Table() {
    // Built on the first call and kept until the program ends, so references handed out by
    // Properties() stay valid.
    static const std::map<ShaderKind, std::vector<P>> table = {
        {ShaderKind::ChunkFast, {TextureProp("_MainTex"), ColorProp("_Color", Color::white())}},
        {ShaderKind::ChunkStandard, {TextureProp("_MainTex"), ColorProp("_Color", Color::white())}},
        {ShaderKind::ChunkFancy,
         {TextureProp("_MainTex"), ColorProp("_Color", Color::white()), FloatProp("_ShadowStrength", 0.55f)}},
        {ShaderKind::Unlit, {TextureProp("_MainTex"), ColorProp("_Color", Color::white())}},
        {ShaderKind::Lit, {TextureProp("_MainTex"), ColorProp("_Color", Color::white())}},
        {ShaderKind::Sprite, {TextureProp("_MainTex"), ColorProp("_Color", Color::white())}},
        {ShaderKind::Particle, {TextureProp("_MainTex"), ColorProp("_Color", Color::white())}},
        {ShaderKind::Skybox,
         {TextureProp("_MainTex"), ColorProp("_TopColor", {0.25f, 0.5f, 0.95f, 1}),
          ColorProp("_HorizonColor", {0.72f, 0.85f, 1.0f, 1}), ColorProp("_BottomColor", {0.45f, 0.5f, 0.55f, 1}),
          FloatProp("_Stars", 0), FloatProp("_SunSize", 0.04f)}},
    };
    return table;
}

// The array size is fixed, so it must grow with each added name.
constexpr std::array<std::pair<ShaderKind, const char*>, 8> kNames = {{
    {ShaderKind::ChunkFast, "chunk-fast"},
    {ShaderKind::ChunkStandard, "chunk-standard"},
    {ShaderKind::ChunkFancy, "chunk-fancy"},
    {ShaderKind::Unlit, "unlit"},
    {ShaderKind::Lit, "lit"},
    {ShaderKind::Sprite, "sprite"},
    {ShaderKind::Particle, "particle"},
    {ShaderKind::Skybox, "skybox"},
}};

}  // namespace

// at() throws std::out_of_range for a kind with no entry, unlike Name(), which falls back to a
// placeholder.
const std::vector<ShaderProperty>& Shader::Properties(ShaderKind kind) { return Table().at(kind); }

const char* Shader::Name(ShaderKind kind) {
    for (auto& [k, n] : kNames)
        if (k == kind) return n;
    return "unknown";
}

// The match is exact, including case, and "unknown" finds nothing.
std::optional<ShaderKind> Shader::Find(const std::string& name) {
    for (auto& [k, n] : kNames)
        if (name == n) return k;
    return std::nullopt;
}

}  // namespace engine

/*
 * Stores a material's properties in three maps by name, one each for colours, floats and textures.
 * Construction fills them with the shader kind's defaults, and Load then lays the values of a JSON
 * file over those. Setters that change a value take a new content version, so a reader can compare
 * version() to learn whether its copy of the properties is stale.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Debug.h"
#include "engine/platform/Resources.h"

namespace engine {
namespace {

// Accepts three or four numbers; [1, 0, 0] becomes opaque red because a missing alpha counts as 1.
// Values are not limited to 0..1.
std::optional<Color> ColorFromJson(const nlohmann::json& j) {
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return std::nullopt;
    for (auto& c : j)
        if (!c.is_number()) return std::nullopt;
    return Color{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}

// Every entry of the file that is malformed is reported and skipped; the rest still applies.
void ApplyJson(Material& m, const nlohmann::json& j, const std::string& path) {
    // Names are not checked against the shader's declared properties: an undeclared one is simply
    // added to the map.
    if (auto it = j.find("colors"); it != j.end() && it->is_object())
        for (auto& [key, value] : it->items()) {
            if (auto c = ColorFromJson(value)) m.SetColor(key, *c);
            else Debug::LogWarning("Material " + path + ": colour " + key + " is not [r, g, b, a]");
        }
    if (auto it = j.find("floats"); it != j.end() && it->is_object())
        for (auto& [key, value] : it->items()) {
            if (value.is_number()) m.SetFloat(key, value.get<float>());
            else Debug::LogWarning("Material " + path + ": float " + key + " is not a number");
        }
    if (auto it = j.find("textures"); it != j.end() && it->is_object())
        for (auto& [key, value] : it->items()) {
            if (value.is_string()) m.SetTexture(key, Texture2D::Load(value.get<std::string>()));
            else Debug::LogWarning("Material " + path + ": texture " + key + " is not a path");
        }
}

}  // namespace

// The maps start empty, so setShader inserts every default the kind declares.
Material::Material(ShaderKind kind) : shader_(kind) { setShader(kind); }

std::shared_ptr<Material> Material::Create(ShaderKind kind, std::shared_ptr<Texture2D> mainTexture, Color color) {
    auto m = std::make_shared<Material>(kind);
    if (mainTexture) m->setMainTexture(std::move(mainTexture));
    // SetColor would add "_Color" to a kind that does not declare it, so the colour is dropped for
    // such kinds.
    if (m->HasProperty("_Color")) m->setColor(color);
    return m;
}

std::shared_ptr<Material> Material::Load(const std::string& resourcePath) {
    auto text = Resources::LoadText(resourcePath);
    if (!text) {
        Debug::LogError("Material not found: " + resourcePath);
        return nullptr;
    }
    // With exceptions turned off, a syntax error yields a discarded value, which is tested next.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Debug::LogError("Material " + resourcePath + " is not a JSON object");
        return nullptr;
    }
    // A file without a "shader" entry gets the lit shader.
    auto shaderName = j.value("shader", std::string("lit"));
    auto kind = Shader::Find(shaderName);
    if (!kind) {
        Debug::LogError("Material " + resourcePath + " names an unknown shader: " + shaderName);
        return nullptr;
    }
    auto m = std::make_shared<Material>(*kind);
    m->name = resourcePath;
    // Runs after construction so that the file's values replace the defaults.
    ApplyJson(*m, j, resourcePath);
    return m;
}

std::shared_ptr<Material> Material::Clone() const {
    // The constructor gives the copy a version of its own; the maps are then replaced whole, which
    // also carries over properties the shader does not declare.
    auto m = std::make_shared<Material>(shader_);
    m->name = name;
    m->colors_ = colors_;
    m->floats_ = floats_;
    m->textures_ = textures_;
    m->mainTextureScale = mainTextureScale;
    m->mainTextureOffset = mainTextureOffset;
    m->renderQueue = renderQueue;
    return m;
}

void Material::setShader(ShaderKind kind) {
    shader_ = kind;
    version_ = NextContentVersion();
    // try_emplace leaves existing entries alone. Properties of the previous kind that the new one
    // lacks also stay, so HasProperty still finds them and switching back restores their values.
    for (const auto& p : Shader::Properties(kind)) {
        switch (p.type) {
            case ShaderProperty::Type::Color: colors_.try_emplace(p.name, p.color); break;
            case ShaderProperty::Type::Float: floats_.try_emplace(p.name, p.value); break;
            case ShaderProperty::Type::Texture: textures_.try_emplace(p.name, nullptr); break;
        }
    }
}

bool Material::HasProperty(const std::string& p) const {
    return colors_.count(p) || floats_.count(p) || textures_.count(p);
}

Color Material::GetColor(const std::string& p) const {
    auto it = colors_.find(p);
    // Reading an unknown name returns transparent black and does not create the property.
    return it == colors_.end() ? Color::clear() : it->second;
}

// Writes of the value already there keep the version: code that sets a colour every frame
// must not make every frame look new.
void Material::SetColor(const std::string& p, const Color& c) {
    auto [it, added] = colors_.try_emplace(p, c);
    // A newly added property counts as a change even though its value already equals c.
    if (!added && it->second == c) return;
    it->second = c;
    version_ = NextContentVersion();
}

float Material::GetFloat(const std::string& p) const {
    auto it = floats_.find(p);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(const std::string& p, float v) {
    auto [it, added] = floats_.try_emplace(p, v);
    if (!added && it->second == v) return;
    it->second = v;
    version_ = NextContentVersion();
}

std::shared_ptr<Texture2D> Material::GetTexture(const std::string& p) const {
    auto it = textures_.find(p);
    return it == textures_.end() ? nullptr : it->second;
}

void Material::SetTexture(const std::string& p, std::shared_ptr<Texture2D> t) {
    // t is copied here, not moved, because it is still needed for the comparison and assignment
    // below.
    auto [it, added] = textures_.try_emplace(p, t);
    // Compares pointers, not pixels: edits inside the same texture do not change the material's
    // version.
    if (!added && it->second == t) return;
    it->second = std::move(t);
    version_ = NextContentVersion();
}

}  // namespace engine

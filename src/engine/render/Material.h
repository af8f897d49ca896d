#pragma once
// A material: a shader kind and its named properties (colours, floats, textures). The main
// texture is "_MainTex" and the main colour "_Color", as the creatures' red flash expects.
#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/render/Color.h"
#include "engine/render/ContentVersion.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Material : public Object {
public:
    // Starts with the kind's declared properties at their defaults.
    explicit Material(ShaderKind kind = ShaderKind::Lit);
    static std::shared_ptr<Material> Create(ShaderKind kind, std::shared_ptr<Texture2D> mainTexture = nullptr,
                                            Color color = Color::white());
    // A material of the assets folder, a JSON file such as
    //   {"shader": "skybox", "colors": {"_TopColor": [0.1, 0.2, 0.5, 1]}, "floats": {"_Stars": 1},
    //    "textures": {"_MainTex": "textures/sky_night"}}
    // Empty (logged) when missing or unreadable.
    static std::shared_ptr<Material> Load(const std::string& resourcePath);
    // An independent copy with the same shader and property values (textures shared).
    std::shared_ptr<Material> Clone() const;

    std::string name;
    ShaderKind shader() const { return shader_; }
    // Keeps the values of properties both kinds declare; adds the new kind's others.
    void setShader(ShaderKind kind);

    bool HasProperty(const std::string& property) const;
    Color GetColor(const std::string& property) const;
    void SetColor(const std::string& property, const Color& c);
    float GetFloat(const std::string& property) const;
    void SetFloat(const std::string& property, float v);
    std::shared_ptr<Texture2D> GetTexture(const std::string& property) const;
    void SetTexture(const std::string& property, std::shared_ptr<Texture2D> texture);

    Color color() const { return GetColor("_Color"); }
    void setColor(const Color& c) { SetColor("_Color", c); }
    std::shared_ptr<Texture2D> mainTexture() const { return GetTexture("_MainTex"); }
    void setMainTexture(std::shared_ptr<Texture2D> t) { SetTexture("_MainTex", std::move(t)); }
    // Every property write bumps it (the public fields below are not covered: read them directly).
    uint64_t version() const { return version_; }
    const std::map<std::string, std::shared_ptr<Texture2D>>& textures() const { return textures_; }
    glm::vec2 mainTextureScale{1, 1};
    glm::vec2 mainTextureOffset{0, 0};

    // Draw order among materials of the same pass; lower first.
    int renderQueue = 0;

private:
    ShaderKind shader_;
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, std::shared_ptr<Texture2D>> textures_;
    uint64_t version_ = NextContentVersion();
};

}  // namespace engine
